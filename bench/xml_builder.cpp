// Prints how fast the XML builder writes a document of 200,000 sibling fields against bare
// std::string appends of the same text, as a ratio (appends time / builder time; target at
// least 0.2). Both sides make each field's value from a number while writing, as a writer
// of item data does; the builder side builds the tree (AddNode on the builder, which
// appends behind the root's last child), writes it with CreateXML and frees it.
#include <cstdio>
#include <string>

#include <time.h>

#include "bench/BenchQuick.h"
#include "foundation/XmlBuilder.h"

namespace {

const int kFields = BenchSize(200000, 2000);

// <chrono> cannot be compiled with the GBK execution character set: the clock comes from POSIX.
double Now() {
  timespec ts;
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

// Best of five rounds, in seconds.
template <class Work>
double Best(Work work) {
  double best = 1e30;
  for (int round = 0; round < 5; ++round) {
    double start = Now();
    work();
    double took = Now() - start;
    if (took < best) best = took;
  }
  return best;
}

// The builder's text (new[], the caller frees it); its length in *length.
char* WithBuilder(int* length) {
  TopSchema::CXmlBuilder builder;
  builder.CreateRootNode("itemParam");
  char number[16];
  for (int i = 0; i < kFields; ++i) {
    snprintf(number, sizeof(number), "%d", i);
    builder.AddNode("field", number);
  }
  char* text = nullptr;
  *length = builder.CreateXML(&text);
  return text;
}

std::string WithAppends() {
  std::string out = "<itemParam>";
  char number[16];
  for (int i = 0; i < kFields; ++i) {
    snprintf(number, sizeof(number), "%d", i);
    out += "<field>";
    out += number;
    out += "</field>";
  }
  out += "</itemParam>";
  return out;
}

}  // namespace

int main() {
  int length = 0;
  char* text = WithBuilder(&length);
  bool same = text && WithAppends() == std::string(text, size_t(length > 0 ? length : 0));
  delete[] text;
  if (!same) {
    printf("The builder's document differs from the appended text\n");
    return 1;
  }
  size_t sink = 0;
  double builder = Best([&] {
    delete[] WithBuilder(&length);
    sink += size_t(length);
  });
  double appends = Best([&] { sink += WithAppends().size(); });
  double ratio = appends / builder;
  printf("%-44s ours %9.3f ms  baseline %9.3f ms  ratio %.2f (target >= 0.2) %s\n",
         "XML builder, 200,000 fields vs string appends", builder * 1e3, appends * 1e3, ratio,
         ratio >= 0.2 ? "ok" : "BELOW TARGET");
  return sink == 0;
}
