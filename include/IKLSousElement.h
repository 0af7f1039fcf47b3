// IKLSousElement: the sub-element of a container element that a read or a
// write is narrowed to, as the container's element object sees it. Version
// 1; slot order is the machine's.
#pragma once

namespace vj {

class CAny;

class IKLSousElement {
 public:
  // Information bits: 0x1 a name is set, 0x2 an index is set, 0x10000 a
  // sub-element was set at least once; low byte the sub-element kind, bits
  // 8-15 the content kind.
  virtual int vnGetVersionIKLSousElement() = 0;
  virtual unsigned int vnGetInformation() = 0;
  virtual int vnGetTypeSousElement() = 0;
  virtual const wchar_t* vpszGetNomSousElement() = 0;
  virtual int vnGetIndiceSousElement() = 0;
  virtual int vnGetTypeContenu() = 0;
  virtual int vnGetIndiceContenu() = 0;
  virtual const CAny* vpiGetCleContenu() = 0;

 protected:
  ~IKLSousElement() = default;
};

}  // namespace vj
