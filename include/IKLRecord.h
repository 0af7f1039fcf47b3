// IKLRecord: the face of the database engine's record value (the language's
// Record) that other components see: the name of the table it describes.
// It is reached through the record's IObjetBase (vpiGetIKLRecord), which
// takes a reference on the record; that reference is given back through the
// same IObjetBase (vRelease).
#pragma once

#include "util/strings/CXYString.h"

namespace vj {

class IKLRecord {
 public:
  // A counted copy of the name of the record's description (its source
  // table); empty when it has none.
  virtual CXYString<wchar_t> vcsSourceTableName() = 0;

 protected:
  ~IKLRecord() = default;
};

}  // namespace vj
