// IInfoOrderBy: one ORDER BY key of a SELECT as the engine reads it: the
// position of the select-list entry it sorts by (from 0) and its direction.
// After the statement's check every key the engine sees is a position of
// the select list. A key still given by a parameter gives the evaluable of
// that parameter (one reference for the caller), else null.
//
// Counted (CVJUnknown): a new key has the count 0; the statement's ORDER BY
// list holds one reference on each key.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/WinRect.h"

namespace vj {

class IExpOpExpression;

// The sort direction of a key.
enum eSENSTRI : int {
  kTRI_ASCENDANT = 0,
  kTRI_DESCENDANT = 1,
};

class IInfoOrderBy : public CVJUnknown {
 public:
  virtual eSENSTRI eGetSensTri() const = 0;          // 0
  virtual int nGetNumColonne() const = 0;            // 1
  // Where the key was written in the statement.
  virtual tagRECT stGetPosition() const = 0;         // 2
  virtual IExpOpExpression* piGetParam() const = 0;  // 3
};

}  // namespace vj
