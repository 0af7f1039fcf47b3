// IInfoComposant: one external component that the project uses: its
// logical name, its interface and component files and its launch mode.
// Called by slot; reference counted (vAddRef / vRelease, the record is
// destroyed when the count reaches 0).
#pragma once

namespace vj {

class IInfoComposant {
 public:
  virtual int vnGetVersion() const = 0;  // 2
  virtual const wchar_t* vpszGetNomPhysiqueVJI() const = 0;
  virtual const wchar_t* vpszGetNomPhysiqueVJK() const = 0;
  virtual void vAddRef() = 0;
  virtual void vRelease() = 0;
  virtual int vnGetModeLancement() const = 0;
  virtual const wchar_t* vpszGetNomLogique() const = 0;

 protected:
  ~IInfoComposant() = default;
};

}  // namespace vj
