// CGeneriqueAccesDonnee: the face of the values that the serialisers walk as
// instances (class instances, dynamic structures): their release and the
// two callbacks by which a serialiser registers them, so that an instance
// shared by several references is written and read once.
//
// The callbacks answer 0 done or 0x80000001 failed; a value that does not
// serialise itself answers 0x80000003 (not offered).
#pragma once

namespace vj {

class CSerialise;

class CGeneriqueAccesDonnee {
 public:
  virtual void vRelease() = 0;
  virtual int veSerialise_USC(CSerialise* /*pclSerialise*/, int /*nOptions*/) {
    return static_cast<int>(0x80000003u);
  }
  virtual int veDeserialise_USC(CSerialise* pclSerialise) = 0;
  virtual ~CGeneriqueAccesDonnee() = default;
};

}  // namespace vj
