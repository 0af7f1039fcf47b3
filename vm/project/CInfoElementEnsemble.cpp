/*
 * Fills, copies and reads the elements that a set lists in its name tables. A set reads an
 * element's logical name, then calls vbCharge: the base class reads its section and, for a project
 * element, the derived class reads a second section that follows it. The standard name is derived
 * from the logical one, so the code here sets both together through SetNomLogique. This has to be
 * done before the element enters a table, which uses the standard name as a key.
 */
#include "vm/project/CInfoElementEnsemble.h"

#include <string>

#include "util/strings/StringLocale.h"
#include "util/strings/StringMap.h"
#include "vm/project/CInfoEnsemble.h"
#include "vm/project/FormatProjet.h"
#include "vm/project/SectionProjet.h"

namespace vj {

namespace {

// The standard form of a name: upper case without accents.
CTString sStandard(const wchar_t* psz) {
  CTString s;
  if (psz == nullptr || psz[0] == 0) return s;
  const long n = static_cast<long>(std::wcslen(psz));
  std::wstring w(static_cast<std::size_t>(n) * 2 + 8, L'\0');
  // The length passed leaves out the final zero, so the zero fill of the buffer marks the end of
  // the result. A name of 5 characters gets a buffer of 18.
  const int nLu = STR_nMapStringEx(STRMAP_STANDARD, w.data(), static_cast<unsigned long>(w.size()), psz, n);
  // When the mapping fails, the name itself serves as the key, so a named element never gets an
  // empty one.
  if (nLu <= 0) {
    s = psz;
  } else {
    s.Set(w.data(), static_cast<unsigned long>(std::wcslen(w.data())));
  }
  return s;
}

}  // namespace

// The CVJUnknown part is not assigned: the target keeps its own reference count. The compilation
// identifier is copied, whereas vInit draws a new one.
CInfoElementEnsemble& CInfoElementEnsemble::operator=(const CInfoElementEnsemble& cl) {
  if (this == &cl) return *this;
  SetNomLogique(cl.vpszGetNomLogique());
  m_sNomPhysique = cl.m_sNomPhysique;
  m_nType = cl.m_nType;
  m_bRaye = cl.m_bRaye;
  m_qwIdentElement = cl.m_qwIdentElement;
  m_dwCptEnreg = cl.m_dwCptEnreg;
  m_bDejaSauve = cl.m_bDejaSauve;
  m_qwIdElement = cl.m_qwIdElement;
  m_bHorsEnsemble = cl.m_bHorsEnsemble;
  m_bPublic = cl.m_bPublic;
  return *this;
}

void CInfoElementEnsemble::SetNomLogique(const wchar_t* psz) {
  m_sNomLogique = psz;
  m_sNomStandard = sStandard(psz);
}

void CInfoElementEnsemble::vInit(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType) {
  SetNomLogique(pszLogique);
  m_sNomPhysique = pszPhysique;
  m_nType = nType;
  m_bRaye = 0;
  m_qwIdentElement = 0;
  m_dwCptEnreg = 0;
  m_bDejaSauve = false;
  m_qwIdElement = CInfoEnsemble::s_qwGetGUID();
  m_bHorsEnsemble = pszPhysique == nullptr;
  m_bPublic = 1;
}

bool CInfoElementEnsemble::vbCharge(CVJBuffer& cl, u16* pnExtension) {
  const u32 nEntete = projet::xLitU32(cl);
  // The low half is the record version, the high half the extension version: 0x00010002 gives
  // version 2 and extension 1.
  const u32 nVersion = nEntete & 0xFFFF;
  if (pnExtension != nullptr) *pnExtension = static_cast<u16>(nEntete >> 16);
  const unsigned int nFin = projet::xDebutSection(cl);
  CTString sInutile;
  projet::xLitChaine(cl, m_sNomPhysique);
  m_nType = sdwMigrationTypeVJFile(projet::xLitU32(cl));
  // Unused fields are still read, to bring the cursor to the next one.
  projet::xLitU32(cl);
  m_bRaye = projet::xLitU32(cl);
  m_qwIdentElement = projet::xLitU64(cl);
  m_dwCptEnreg = projet::xLitU32(cl);
  projet::xLitChaine(cl, sInutile);
  m_qwIdElement = projet::xLitU64(cl);
  projet::xLitChaine(cl, sInutile);
  projet::xLitChaine(cl, sInutile);
  if (nVersion >= 1) m_bPublic = projet::xLitU32(cl);
  // From version 2 on, this name replaces the one the set read just before.
  if (nVersion >= 2) {
    CTString s;
    projet::xLitChaine(cl, s);
    SetNomLogique(s.pszGet());
  }
  projet::FinSection(cl, nFin);
  m_bDejaSauve = true;
  m_bHorsEnsemble = false;
  return true;
}

void CInfoElementPrj::vInit(const wchar_t* pszLogique, const wchar_t* pszPhysique, u32 nType) {
  CInfoElementEnsemble::vInit(pszLogique, pszPhysique, nType);
  m_nPremierMot = 1;
  m_nTypePage = 0;
  m_bExecution = 1;
  m_nQuatriemeMot = (nType == 3 || nType == 21) ? 1 : 0;
}

bool CInfoElementPrj::vbCharge(CVJBuffer& cl, u16* pnExtension) {
  u16 nExtension = 0;
  // The extension goes through a local because the caller may pass null, yet the end of this
  // record depends on it.
  if (!CInfoElementEnsemble::vbCharge(cl, &nExtension)) return false;
  if (pnExtension != nullptr) *pnExtension = nExtension;
  const unsigned int nFin = projet::xDebutSection(cl);
  m_nPremierMot = projet::xLitU32(cl);
  projet::xLitU32(cl);
  m_nTypePage = projet::xLitU32(cl);
  m_bExecution = projet::xLitU32(cl);
  m_nQuatriemeMot = projet::xLitU32(cl);
  if (m_nQuatriemeMot == 0xFFFFFFFFu) m_nQuatriemeMot = kQUATRIEME_MOT_DEFAUT;
  const u32 nRep = projet::xLitU32(cl);
  // Without this, loading the same element twice would add the directories to the earlier ones.
  m_tabRepGeneration.clear();
  for (u32 i = 0; i < nRep; ++i) {
    CTString s;
    projet::xLitChaine(cl, s);
    m_tabRepGeneration.push_back(s);
  }
  projet::xLitChaine(cl, m_sDerniereChaine);
  if (nExtension != 0) {
    m_qwDerniereValeur = projet::xLitU64(cl);
    if (!m_clNomCourtGeneration.bDeserialise(cl, nullptr, CVJBuffer::MTS_LECTURE)) {
      projet::xErreurLecture(L"short generation name");
    }
  }
  projet::FinSection(cl, nFin);
  return true;
}

void CInfoElementPrj::vGetCheminFichierGenerationHTML(CTStringPL* pcl) const {
  if (pcl == nullptr) return;
  for (const CTString& s : m_tabRepGeneration) {
    const eLANGUE e = CInfoEnsemble::s_eLangueDepuisRepertoire(s.pszGet());
    pcl->SetLibelleDeLangue(s, e);
  }
}

void CInfoElementPrj::vGetNomCourtFichierGeneration(CTStringPL* pcl) const {
  if (pcl != nullptr) *pcl = m_clNomCourtGeneration;
}

}  // namespace vj
