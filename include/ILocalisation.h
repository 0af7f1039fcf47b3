// ILocalisation: where something happened in the running application, for
// the execution log, the audit, warnings and thread stops: a running
// treatment, or an element when no code runs. The receiver of a location
// owns it and deletes it through this interface.
#pragma once

#include <cstdint>

namespace vj {

class ILocalisation {
 public:
  virtual ~ILocalisation() = default;
  // The name of the element (or of the treatment's element); never null.
  virtual const wchar_t* vpszGetNomElement() = 0;
  // Its element type word.
  virtual unsigned int vnGetTypeElement() = 0;
  // Its 64-bit element identifier (all ones when unknown).
  virtual std::uint64_t vqwGetIdElement() = 0;
  // The location number of the element (a treatment: its code identifier).
  virtual unsigned int vnGetNumero() = 0;
};

}  // namespace vj
