// CInfoTraitement: the machine's answer to IInfoTraitement, on a loaded
// treatment (one reference held) or on nothing (a treatment without code).
#pragma once

#include "include/IInfoTraitement.h"

namespace vj {

class CCodeTraitement;

class CInfoTraitement final : public IInfoTraitement {
 public:
  static constexpr int kVERSION = 1;
  static constexpr unsigned int kFLAG_VARIADIQUE = 0x4;  // of the treatment's flags

  // Holds one reference on the treatment (null: on nothing).
  explicit CInfoTraitement(CCodeTraitement* pclTraitement);
  CInfoTraitement(const CInfoTraitement&) = delete;
  CInfoTraitement& operator=(const CInfoTraitement&) = delete;

  int vnGetVersion() const override { return kVERSION; }
  // Deletes the object.
  void vRelease() override;
  bool vbPossedeCode() const override { return m_pclTraitement != nullptr; }
  // 0 without a treatment.
  int vnGetNbParamObligatoire() const override;
  int vnGetNbParamDecrit() const override;
  bool vbNombreParametreVariable() const override;

 private:
  ~CInfoTraitement();
  CCodeTraitement* m_pclTraitement;
};

}  // namespace vj
