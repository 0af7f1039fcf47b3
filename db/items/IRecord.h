// IRecord: a record of the engine as the SQL engine and the item values'
// record operations see it: its references, its record number (-1 when
// none) and its state. CRecord implements it.
#pragma once

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"

namespace vj {

class IRecord : public CVJUnknown {
 public:
  ~IRecord() override = default;
  virtual u32 vAddRef() = 0;
  virtual u32 vdwRelease() = 0;
  virtual i64 vllGetRecnum() const = 0;
  virtual bool bIsActive() const = 0;
  virtual bool vbIsRecordGeneric() const = 0;
};

}  // namespace vj
