// CGeneriqueAccesDonnee: the face of the values that the serialisers walk as
// instances (class instances, dynamic structures): their release and the
// two callbacks by which a serialiser registers them, so that an instance
// shared by several references is written and read once.
//
// The callbacks answer 0 done or 0x80000001 failed.
#pragma once

namespace vj {

class CSerialise;

class CGeneriqueAccesDonnee {
 public:
  virtual void vRelease() = 0;
  virtual int veSerialise_USC(CSerialise* pclSerialise, int nOptions) = 0;
  virtual int veDeserialise_USC(CSerialise* pclSerialise) = 0;
  virtual ~CGeneriqueAccesDonnee() = default;
};

}  // namespace vj
