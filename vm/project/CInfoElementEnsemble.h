// CInfoElementEnsemble: one element of a set of the project (a window, a
// page, a report ...): logical and physical names, a type and two 64-bit
// identifiers. CInfoElementPrj adds what the project and its internal
// components keep of each element. The record layouts are in FormatProjet.h.
//
// Reference counted (CVJUnknown, count 0 at creation): each name table that
// lists an element holds one reference.
#pragma once

#include <vector>

#include "util/buffers/CVJUnknown.h"
#include "util/platform/VJTypes.h"
#include "util/strings/CTString.h"
#include "util/strings/CTStringPL.h"

namespace vj {

class CVJBuffer;
class IEnsemble;

class CInfoElementEnsemble : public CVJUnknown {
 public:
  CInfoElementEnsemble() = default;
  CInfoElementEnsemble(const CInfoElementEnsemble& cl) : CVJUnknown() { *this = cl; }
  // Copies every field of the base element.
  CInfoElementEnsemble& operator=(const CInfoElementEnsemble& cl);
  ~CInfoElementEnsemble() override = default;

  virtual int vnGetVersion() const { return 0; }
  virtual const wchar_t* vpszGetNomLogique() const { return m_sNomLogique.pszGet(); }
  virtual const wchar_t* vpszGetNomPhysique() const { return m_sNomPhysique.pszGet(); }
  virtual u32 vdwGetType() const { return m_nType; }
  // Names and type; a fresh compilation identifier; outside the set when the
  // physical name is null.
  virtual void vInit(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType);
  virtual void vInitFromPartieInfo() {}
  virtual bool vbSauve(CVJBuffer&) const { return true; }
  // Reads the element record at the cursor (after the logical name); the
  // extension version goes to *pnExtension. Throws the machine's error on a
  // damaged record.
  virtual bool vbCharge(CVJBuffer& cl, u16* pnExtension);
  virtual void vSetCheminFichierGenerationHTML() {}
  virtual void vGetCheminFichierGenerationHTML(CTStringPL*) const {}
  virtual void vGetNomCourtFichierGeneration(CTStringPL*) const {}
  virtual bool vbGetCheminGenerationHTML() const { return false; }
  virtual IEnsemble* vpiGetEnsemble() const { return nullptr; }
  virtual u16 _wVersionSupl() const { return 0; }

  // Sets the logical name and its standard form (upper case, no accents).
  void SetNomLogique(const wchar_t* psz);
  const wchar_t* pszGetNomStandard() const { return m_sNomStandard.pszGet(); }
  void SetNomPhysique(const wchar_t* psz) { m_sNomPhysique = psz; }

  CTString m_sNomLogique;
  CTString m_sNomStandard;
  CTString m_sNomPhysique;
  u32 m_nType = 0;
  u32 m_bRaye = 0;
  u64 m_qwIdentElement = 0;
  u32 m_dwCptEnreg = 0;
  bool m_bDejaSauve = false;
  u64 m_qwIdElement = 0;        // compilation identifier
  bool m_bHorsEnsemble = false;
  u32 m_bPublic = 1;
};

class CInfoElementPrj : public CInfoElementEnsemble {
 public:
  CInfoElementPrj() = default;
  void vInit(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType) override;
  bool vbCharge(CVJBuffer& cl, u16* pnExtension) override;
  // One text per generation directory; its language is the one whose web
  // directory is the entry's first segment before "\".
  void vGetCheminFichierGenerationHTML(CTStringPL* pcl) const override;
  void vGetNomCourtFichierGeneration(CTStringPL* pcl) const override;
  u16 _wVersionSupl() const override { return 1; }

  u32 m_nPremierMot = 1;
  u32 m_nTypePage = 0;
  u32 m_bExecution = 1;
  u32 m_nQuatriemeMot = 0;
  std::vector<CTString> m_tabRepGeneration;
  CTStringPL m_clNomCourtGeneration;
  CTString m_sDerniereChaine;   // origin template
  u64 m_qwDerniereValeur = 0;
};

}  // namespace vj
