// CInfoEnsembleCommunPrj: what the project set and the internal component
// sets share on top of a set: the analysis and model files (kept relative
// to the set's directory), the internal components embedded in the record,
// an indexed access to the elements and the listing of elements by type.
// CInfoComposantInterne: an internal component, a child set of the project
// whose elements come from the project's record or from its own file (its
// execution part). CInfoComposant: an external component of the project.
//
// Record extension after the set record (V2 its inner version), [ ] a
// marked section:
//   V2 >= 336: [string analysis; string middle; string model;
//               V2 > 338: u32 C, C internal component records;
//               V2 >= 343: u64 stored value]
// Internal component record: a whole set record with its own extension;
// then, V2 > 337: [string component name; V2 >= 339: u32 independent
// context]. Its directory is stored relative to the parent's.
// Execution part: a project element file of type 0xE0002 with 5 parts
// whose part 0 is a set record.
#pragma once

#include <atomic>
#include <vector>

#include "include/IInfoComposant.h"
#include "vm/project/CInfoEnsemble.h"

namespace vj {

class IEnumerationElement {
 public:
  virtual void vElement(const wchar_t* pszNom, u32 nType, int nReserve) = 0;

 protected:
  ~IEnumerationElement() = default;
};

class CInfoEnsembleCommunPrj : public CInfoEnsemble {
 public:
  CInfoEnsembleCommunPrj(CEnsemble* pclOwner, CInfoEnsemble* pclParent) : CInfoEnsemble(pclOwner, pclParent) {}

  bool vbInit(const wchar_t* pszNom) override;
  // Base load, then the extension; reports V2. A child that fails is
  // released and the load answers false.
  bool vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom, int eType) override;
  const wchar_t* pszAnalyse() override;
  u16 _wVersionSupl() const override { return kVERSION_COMMUN; }
  CInfoElementEnsemble* _pclNewElement() override { return new CInfoElementPrj(); }

  const wchar_t* pszUML();
  void SetAnalyse(const wchar_t* psz);
  void SetUML(const wchar_t* psz);
  // Null and an empty result when no analysis is recorded; with bFlag the
  // "VJ.EU" form first when that file exists.
  const wchar_t* pszAnalyseEnsemble(CTString& sResultat, bool bFlag);
  // The element at that position in table order; index 0 refills the cache
  // and must come first.
  CInfoElementEnsemble* _pclGetFils(int nIndice);
  int __nGetNbFilsSansComposantInternePartage() const;
  void GetListeNomLogiqueExecution(bool bExecutionSeule, IEnumerationElement* pi, u32 nType, u32 nTypePage);

  static constexpr u16 kVERSION_COMMUN = 385;

  u32 m_nGenre = 0;            // 2 in an internal component
  CTString m_sNomComposant;
  CTString m_sAnalyse;         // relative to the set's directory
  CTString m_sMilieu;
  CTString m_sUML;             // relative to the set's directory
  u64 m_qwValeurStockee = 0;
  bool m_bValeurStockee = false;

 protected:
  CTString m_sAnalyseAbsolue;
  CTString m_sUMLAbsolu;
  std::vector<CInfoElementEnsemble*> m_tabCache;  // one reference each
  void __VideCache();

 public:
  ~CInfoEnsembleCommunPrj() override { __VideCache(); }
};

class CInfoComposantInterne : public CInfoEnsembleCommunPrj {
 public:
  CInfoComposantInterne(CEnsemble* pclOwner, CInfoEnsemble* pclParent) : CInfoEnsembleCommunPrj(pclOwner, pclParent) {
    m_nGenre = 2;
  }
  bool vbCharge(CVJBuffer& cl, u16* pnVersion, CXError* pclErreur, const wchar_t* pszNom, int eType) override;
  bool vbIsComposantInternePartage() const override { return m_bPartage != 0; }
  void _vSerialiseRepertoire(CVJBuffer& cl) override;
  void _vDeserialiseRepertoire(CVJBuffer& cl) override;

  // The component's file made absolute against the parent's directory.
  CTString sGetNomPhysique() const;
  bool bContexteIndependant();
  // Reads the execution part from the component's file; false with the
  // file's error when it cannot be opened, false alone when the set record
  // does not load.
  bool ChargePartieExec(CXError* pclErreur);
  // Every element's file moves into the directory.
  void DerelativiseFichier(const wchar_t* pszRepertoire);

  CTString m_sFichier;        // relative to the parent's directory
  u8 m_bSecond = 1;
  u32 m_bContexteIndependant = 0;
  u8 m_bPartage = 0;
};

class CInfoComposant final : public CVJUnknown, public IInfoComposant {
 public:
  explicit CInfoComposant(CEnsemble*) {}
  int vnGetVersion() const override { return 2; }
  const wchar_t* vpszGetNomPhysiqueVJI() const override { return m_sNomVJI.pszGet(); }
  const wchar_t* vpszGetNomPhysiqueVJK() const override { return m_sNomVJK.pszGet(); }
  void vAddRef() override { dwAddRef(); }
  void vRelease() override { dwRelease(); }
  int vnGetModeLancement() const override { return static_cast<int>(m_nModeLancement); }
  const wchar_t* vpszGetNomLogique() const override { return m_sNomLogique.pszGet(); }

  CTString m_sTroisieme;      // third file path
  CTString m_sNomVJI;         // interface file
  CTString m_sNomVJK;         // component file
  CTString m_sNomLogique;
  u32 m_nModeLancement = 0;
  u64 m_qwId = 0;
  u8 m_bDrapeau2 = 1;
  CTString m_sTexteF;
  u8 m_bDrapeau1 = 0;
  u32 m_nValeur2 = 0;
  CTString m_sTexteE;
};

}  // namespace vj
