/*
 * Builds the marked div that carries a phrase, and merges a template with the current description
 * by matching such divs on their titles. Both functions share one prefix, so a block built here is
 * found again when a template is applied later.
 */
#include "itemeditor/TemplatePhrases.h"

#include <cstring>

#include "foundation/HtmlDocument.h"

const char kPhraseBlockPrefix[] = "m_pelvoranixte_";

CString MakePhraseBlock(const char* guid, const char* html) {
  CString block = "<div title=\"";
  block += kPhraseBlockPrefix;
  block += guid ? guid : "";
  block += "\">";
  block += html ? html : "";
  block += "</div>";
  return block;
}

CString MergeTemplatePhrases(const char* current, const char* templateText) {
  CString currentText = current ? current : "", templateValue = templateText ? templateText : "";
  CHtmlDocument currentDoc, templateDoc;
  // The current text is tried first, so when neither text can be read the template text is the
  // result.
  if (!currentDoc.LoadHtmlText(currentText, currentText.GetLength())) return templateValue;
  if (!templateDoc.LoadHtmlText(templateValue, templateValue.GetLength())) return currentText;
  CHtmlElement currentBody = currentDoc.GetBody(), templateBody = templateDoc.GetBody();
  if (!currentBody.IsValid() || !templateBody.IsValid()) return currentText;
  CHtmlElementCollection divs = templateBody.GetElementsByTagName("div");
  if (!divs.IsValid()) return currentText;
  const size_t prefixLength = std::strlen(kPhraseBlockPrefix);
  for (LONG i = 0; i < divs.GetLength(); ++i) {
    CHtmlElement div = divs.Item(i);
    CString title = div.GetAttribute("title");
    if (title.GetLength() != kPhraseBlockTitleLength) continue;
    if (std::strncmp(title, kPhraseBlockPrefix, prefixLength) != 0) continue;
    // A block the current text lacks keeps the template's own HTML.
    CHtmlElement kept = currentBody.FindElement("div", "title", title);
    if (kept.IsValid()) div.SetInnerHTML(kept.GetInnerHTML());
  }
  return templateBody.GetInnerHTML();
}
