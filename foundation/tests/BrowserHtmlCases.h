// HTML that a browser reads otherwise than the program's own HTML 4 reader, each case with the
// local pictures the browser finds in it (img sources and background values as the engine
// reads them, '|' between them). The scrub's table (BrowserHtmlScrubTest) and the differential
// against the editor's browser engine (pictures/windows/tests/BrowserPicturesDifferentialTest)
// read the same cases.
#pragma once

struct BrowserHtmlCase {
  const char* html;
  const char* local;
};

inline constexpr BrowserHtmlCase kBrowserHtmlCases[] = {
    // Character references of HTML5, numeric ones as HTML5 decodes them.
    {"<img src=\"&sol;home&sol;seller&sol;id.jpg\">", "/home/seller/id.jpg"},
    {"<img src=\"&bsol;home&bsol;id.jpg\">", "\\home\\id.jpg"},
    {"<img src=\"file&colon;///home/id.jpg\">", "file:///home/id.jpg"},
    {"<img src=\"&percnt;2Fhome/id.jpg\">", "%2Fhome/id.jpg"},
    {"<img src=\"&Tab;/home/id.jpg\">", "\t/home/id.jpg"},
    {"<img src=\"&NewLine;/home/id.jpg\">", "\n/home/id.jpg"},
    {"<img src=\"&#0047home/id.jpg\">", "/home/id.jpg"},
    {"<img src=\"&#X2f;home/id.jpg\">", "/home/id.jpg"},
    {"<table background=\"&sol;home&sol;bg.jpg\"><tr><td>t</td></tr></table>", "/home/bg.jpg"},
    {"<img src=\"&sol\"><img src=\"&SOL;home\">", ""},
    {"<img src=\"a&copy=b&copyc&copy;d&copy e&notit;&notin;&not\">", ""},
    {"<img src=\"&#128;&#x81;&#0;&#x110000;&#xD800;&#x;&#;x\">", ""},
    {"<img src=\"&ThickSpace;&NonBreakingSpace;/home/id.jpg\">", ""},  // no blank once in GBK
    {"<img src=\"&lt&gt&amp;x\">", ""},
    // Comments and other markup declarations.
    {"<!--><img src=\"/home/a.jpg\"><!-- -->", "/home/a.jpg"},
    {"<!---><img src=\"/home/b.jpg\">", "/home/b.jpg"},
    {"<!-- --!><img src=\"/home/c.jpg\">", "/home/c.jpg"},
    {"<!--!><img src=\"/home/d.jpg\">-->", ""},
    {"<![CDATA[><img src=\"/home/e.jpg\">]]>", "/home/e.jpg"},
    {"<?x <img src=\"/home/f.jpg\"> ?></ <img src=\"/home/g.jpg\">>", ""},
    {"<!DOCTYPE x \"><img src=\"/home/h.jpg\">\">", "/home/h.jpg"},
    // Tags and attributes.
    {"<image src=\"/home/a.jpg\">", "/home/a.jpg"},
    {"<img/src=\"/home/b.jpg\">", "/home/b.jpg"},
    {"<img\fsrc=\"/home/c.jpg\">", "/home/c.jpg"},
    {"<img src\f=\f\"/home/d.jpg\">", "/home/d.jpg"},
    {"<img\rsrc\n=\t/home/e.jpg>", "/home/e.jpg"},
    {"<img a=\"x\"src=\"/home/f.jpg\">", "/home/f.jpg"},
    {"<img =\"/x\" src=/home/g.jpg/>", "/home/g.jpg/"},
    {"<img src=\"http://img.example/x.jpg\" src=\"/home/h.jpg\">", ""},
    {"<IMG SRC='/home/i.jpg' BACKGROUND=/home/j.jpg>", "/home/i.jpg|/home/j.jpg"},
    {"</img src=\"/home/k.jpg\">", ""},
    {"<img src=\"/home/l.jpg\"", ""},  // the document ends inside the tag: the engine drops it
    {"<img src=\"/home/m.jpg", ""},
    // Raw text: what a textarea, title, style, xmp, script or plaintext holds is no markup.
    {"<textarea><img src=\"/home/a.jpg\"></textarea>", ""},
    {"<textarea><!--</textarea><img src=\"/home/b.jpg\">-->", "/home/b.jpg"},
    {"<title></title x=\"><img src='/home/c.jpg'>\">", ""},
    {"<style><!--</style><img src=\"/home/d.jpg\">-->", "/home/d.jpg"},
    {"<xmp><!--</xmp><img src=\"/home/e.jpg\">-->", "/home/e.jpg"},
    {"<noscript><!--</noscript><img src=\"/home/f.jpg\">-->", ""},  // markup: the editor runs no scripts
    {"<script><!--<script></script><img src=\"/home/g.jpg\"></script>--></script><img src=\"/home/h.jpg\">",
     "/home/h.jpg"},
    {"<plaintext></plaintext><img src=\"/home/i.jpg\">", ""},
    // Foreign content: its own style and CDATA sections, the tags that leave it.
    {"<svg><style><img src=\"/home/a.jpg\"></style></svg>", "/home/a.jpg"},
    {"<svg><style><!--</style><img src=\"/home/b.jpg\">--></style></svg>", ""},
    {"<svg><![CDATA[<img src=\"/home/c.jpg\">]]></svg>", ""},
    {"<svg><foreignObject><textarea><!--</textarea><img src=\"/home/d.jpg\">--></textarea></foreignObject></svg>",
     "/home/d.jpg"},
    {"<math><mi><![CDATA[><img src=\"/home/e.jpg\">]]></mi></math>", "/home/e.jpg"},
    {"<math><annotation-xml encoding=\"text/html\"><style><!--</style><img src=\"/home/f.jpg\">--></style>"
     "</annotation-xml></math>",
     "/home/f.jpg"},
    {"<div><svg></div><style><!--</style><img src=\"/home/g.jpg\">-->", "/home/g.jpg"},
    {"<div><svg></br><style><!--</style><img src=\"/home/h.jpg\">-->", "/home/h.jpg"},
    {"<svg><font color=red><style><!--</style><img src=\"/home/i.jpg\">-->", "/home/i.jpg"},
    {"<svg><image src=\"/home/j.jpg\"></image></svg>", ""},
    {"<svg background=\"/home/k.jpg\"></svg>", "/home/k.jpg"},
    // Select, template, tables, misnested formatting elements, the body's own attributes.
    {"<select><img src=\"/home/a.jpg\"></select>", ""},
    {"<select><style><!--</style></select><img src=\"/home/b.jpg\">-->", ""},
    {"<select><textarea><!--</textarea><img src=\"/home/c.jpg\">-->", "/home/c.jpg"},
    {"<template><img src=\"/home/d.jpg\"></template>", "/home/d.jpg"},
    {"<td background=\"/home/e.jpg\">t", ""},
    {"<table><tr><td background=\"/home/f.jpg\">t</td></tr></table>", "/home/f.jpg"},
    {"<p><b></p><svg></b><style><!--</style><img src=\"/home/g.jpg\">-->", "/home/g.jpg"},
    {"<b><div><div><div><div><div><div><div><div><svg></b><title><img src=\"/home/h.jpg\"></title>", "/home/h.jpg"},
    {"<body background=\"&sol;home&sol;body.jpg\">", "/home/body.jpg"},
};
