// ISerialiseObjetComposante: the machine's serialiser of component objects,
// handed to an object that serialises itself. Only its format selector is
// declared so far; its operations are added when a component serialises.
#pragma once

namespace vj {

class ISerialiseObjetComposante {
 public:
  // The serialisation format asked for (binary, XML, JSON...).
  enum EFormat : int {};

 protected:
  ~ISerialiseObjetComposante() = default;
};

}  // namespace vj
