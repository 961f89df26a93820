#pragma once

#include "files/list_record.h"

namespace sorting {

// Watches the lines the sort filter gives back, one after the other, for the
// order of the sort filter of the built-in translation (`LC_ALL=C sort -f`):
// byte by byte as unsigned values, the letters a to z taken as A to Z; two
// lines equal so come in the order of their bytes as they are (the filter's
// last resort, so "A" before "a", and "a" before "_" although '_' is below
// 'a'). A work-file line is ordered as its three values (key, fieldA,
// fieldB) at their full widths one after the other: the quotes and commas
// between them stand at the same places in every line, and so does its end.
class FilterOrderWatch {
 public:
  // Takes the next line, as its values were read into `record`.
  void take(const files::ListRecord& record);
  // Whether no line taken so far came before the line taken before it.
  bool inOrder() const { return inOrder_; }

 private:
  files::ListRecord previous_{};
  bool started_ = false;
  bool inOrder_ = true;
};

}  // namespace sorting
