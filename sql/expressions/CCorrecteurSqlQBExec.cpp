#include "sql/expressions/CCorrecteurSqlQBExec.h"

#include <atomic>
#include <cwchar>
#include <cwctype>

#include "include/IItem.h"
#include "include/INAConnectionDescription.h"
#include "include/ITableDesc.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAny.h"
#include "util/containers/HashKeyKinds.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringCopy.h"

namespace vj {

namespace {

bool bErreurRemplie(const CXError& e) { return e.eGetErrorLevel() != CXError::ERRORLEVEL_NONE; }

// Whether the name's first character is a letter or a digit of ASCII.
bool bDebutAsciiPese(const wchar_t* psz) {
  const wchar_t c = psz[0];
  return (c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9');
}

// The default value of an item or a select entry given to the caller's
// value, unless it is that very value.
void AffecteDefaut(CAny* pclDefaut, const CAny* pclSource) {
  if (pclDefaut != nullptr && pclSource != nullptr && pclSource != pclDefaut) *pclDefaut = *pclSource;
}

}  // namespace

u64 CCorrecteurSqlQBExec::s_nNouvelleMarque() {
  static std::atomic<u64> s_nMarques{0};
  return s_nMarques.fetch_add(1, std::memory_order_relaxed) + 1;
}

CCorrecteurSqlQBExec::CCorrecteurSqlQBExec(CGestionErreur* pclErreur, ITableManager* piTableManager)
    : CCorrecteurSqlQB(pclErreur), m_piTableManager(piTableManager) {
  m_nGenre = kGENRE_EXECUTION;
  SetMarqueInfo(s_nNouvelleMarque());
}

CCorrecteurSqlQBExec::~CCorrecteurSqlQBExec() {
  if (m_piCourante != nullptr) m_piCourante->dwRelease();
  m_piCourante = nullptr;
  m_sCourante.Vide();
  if (m_piPremiere != nullptr) m_piPremiere->dwRelease();
  for (std::optional<CCacheTableDesc>* po : {&m_oCache, &m_oDescriptions}) {
    if (!*po) continue;
    unsigned int nPos = 0;
    STCACHETABLEDESC st;
    while ((*po)->bParseTable(&nPos, 0, &st, nullptr)) {
      if (st.piTableDesc != nullptr) st.piTableDesc->dwRelease();
    }
  }
}

// ---- Descriptions.

ITableDesc* CCorrecteurSqlQBExec::__xpiGetTableDesc(const wchar_t* pszNom, bool* pbPretee) const {
  const bool bNomme = !s_bVide(pszNom);
  // The name answered last, written the same, under the same current
  // description: its entry, without the search (each column of a
  // statement asks for its table's) nor the locale's comparison with the
  // current description's name, which found them unequal when it was kept.
  // The binder holds that description's reference for its life (its slot
  // or its table, neither emptied before its end): lent, as the current
  // one is, without a reference taken and given back.
  if (bNomme && m_piDerniere != nullptr && m_nCouranteDerniere == m_nCourante && m_piTableManager != nullptr &&
      m_sDerniere == pszNom) {
    *pbPretee = !gbColonneReponsesGardees;
    if (*pbPretee) m_piDerniere->AddRef();
    return m_piDerniere;
  }
  // No current description (most statements enumerate no table's
  // columns): a name beginning with a letter or a digit of ASCII, which
  // weighs under every locale, is not the empty name.
  const bool bSansCourante = gbColonneReponsesGardees && m_sCourante.bEstVide() && bNomme && bDebutAsciiPese(pszNom);
  if (bNomme && !bSansCourante && m_sCourante.bEstEgalI(pszNom)) {
    *pbPretee = false;
    return m_piCourante;
  }
  *pbPretee = true;
  if (m_piTableManager == nullptr) return nullptr;
  if (bNomme && m_piPremiere != nullptr && CHashCompStringI<CXYString<wchar_t>>{}(m_sPremiere.c_str(), pszNom)) {
    __Retiens(pszNom, m_piPremiere);
    m_piPremiere->AddRef();
    return m_piPremiere;
  }
  STCACHETABLEDESC st;
  if (bNomme && m_oDescriptions && m_oDescriptions->bGetElement(pszNom, &st, nullptr) && st.piTableDesc != nullptr) {
    __Retiens(pszNom, st.piTableDesc);
    st.piTableDesc->AddRef();
    return st.piTableDesc;
  }
  _CXErrorModule28 clErreur;
  ITableDesc* pi = m_piTableManager->vpiSQLGetTableDesc(pszNom, &__clCache(), &clErreur);
  if (pi != nullptr) {
    if (bNomme) {
      const bool bPremiere = m_piPremiere == nullptr;
      try {
        if (bPremiere) {
          m_sPremiere = pszNom;
        } else {
          st.piTableDesc = pi;
          st.bPhysicalName = 0;
          __clDescriptions().xAddElement(CXYString<wchar_t>(pszNom), st);
        }
      } catch (...) {
        pi->dwRelease();
        throw;
      }
      pi->AddRef();  // the slot's or the table's
      if (bPremiere) m_piPremiere = pi;
      __Retiens(pszNom, pi);
    }
    return pi;
  }
  if (!bErreurRemplie(clErreur)) return pi;
  xThrowErrorSQL(&clErreur, 1);
}

void CCorrecteurSqlQBExec::__Retiens(const wchar_t* pszNom, ITableDesc* pi) const noexcept {
  m_piDerniere = nullptr;  // until the name is kept
  try {
    m_sDerniere = pszNom;
  } catch (...) {
    return;  // no room for the name: nothing kept, the search answers
  }
  m_piDerniere = pi;
  m_nCouranteDerniere = m_nCourante;
}

ITableDesc* CCorrecteurSqlQBExec::xpiGetTableDesc(CInfoFrom* pclFrom) {
  bool bPretee = false;
  ITableDesc* pi = __xpiGetTableDesc(pclFrom != nullptr ? pclFrom->pszGetNom() : nullptr, &bPretee);
  if (pi != nullptr && !bPretee) pi->AddRef();
  return pi;
}

ITableDesc* CCorrecteurSqlQBExec::piGetDescritpionFromCacheForPhysicalName(const wchar_t* pszNom) {
  STCACHETABLEDESC st;
  if (!m_oCache || !m_oCache->bGetElement(pszNom, &st, nullptr) || st.bPhysicalName == 0) return nullptr;
  return st.piTableDesc;
}

template <class R, class F>
R CCorrecteurSqlQBExec::__tLitItem(const wchar_t* pszTable, const wchar_t* pszColonne, R tNeutre, F fLecture) const {
  bool bPretee = false;
  ITableDesc* piDesc = nullptr;
  R r = tNeutre;
  try {
    piDesc = __xpiGetTableDesc(pszTable, &bPretee);
    if (piDesc != nullptr) {
      if (IItem* piItem = piDesc->piSQLGetItem(pszColonne)) {
        piItem->AddRef();
        try {
          r = fLecture(piItem);
        } catch (...) {
          piItem->dwRelease();
          throw;
        }
        piItem->dwRelease();
      }
    }
  } catch (...) {
    r = tNeutre;
  }
  if (piDesc != nullptr && bPretee) piDesc->dwRelease();
  return r;
}

// ---- Tables.

int CCorrecteurSqlQBExec::eExisteTable(const wchar_t* pszNom, ICommandeForOp* piCommande, tagRECT stPosition) {
  if (m_piTableManager != nullptr && m_piTableManager->bSQL_TableNameExists(pszNom)) return 0;
  if (piCommande != nullptr && _bSRExisteSousRequete(pszNom, piCommande)) return 0;
  if (s_bEgalI(pszNom, kDUAL)) return 0;
  pclGetErreur()->SetInfoTable(pszNom);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(9, stPosition, pszNom));
}

bool CCorrecteurSqlQBExec::vbRequeteOuSnapshot(const wchar_t* pszNom) {
  return m_piTableManager != nullptr && m_piTableManager->vSQL_bExistingQueryOrSnapShot(pszNom);
}

bool CCorrecteurSqlQBExec::bIsTableExt(const wchar_t* pszNom) const {
  return m_piTableManager != nullptr && m_piTableManager->vbSQL_IsTypeNative(pszNom);
}

INAConnectionDescription* CCorrecteurSqlQBExec::xpiGetDescriptionTableCS(const wchar_t* pszNom) const {
  return m_piTableManager != nullptr ? m_piTableManager->xpiGetConnectionDescription(pszNom) : nullptr;
}

void CCorrecteurSqlQBExec::vxPlacementTable(const wchar_t* pszNom, bool* pbRequete, bool* pbExterne,
                                            INAConnectionDescription** ppiConnexion) {
  *pbRequete = false;
  *pbExterne = false;
  *ppiConnexion = nullptr;
  if (m_piTableManager == nullptr) return;
  signed char bRequete = 0;
  signed char bNative = 0;
  try {
    m_piTableManager->vxSQL_GetPlacementTable(pszNom, &bRequete, &bNative, ppiConnexion);
  } catch (...) {
    *pbRequete = bRequete != 0;
    *pbExterne = bNative != 0;
    throw;
  }
  *pbRequete = bRequete != 0;
  *pbExterne = bNative != 0;
}

CTString CCorrecteurSqlQBExec::clGetNomBaseExt(const wchar_t* pszNom) const {
  INAConnectionDescription* piConnexion = nullptr;
  try {
    piConnexion = xpiGetDescriptionTableCS(pszNom);
  } catch (...) {
    piConnexion = nullptr;
  }
  if (piConnexion != nullptr) {
    CTString s(piConnexion->pszGetConnectionDataBase());
    piConnexion->nExternalRelease();
    return s;
  }
  bool bPretee = false;
  ITableDesc* piDesc = nullptr;
  CTString s;
  try {
    piDesc = __xpiGetTableDesc(pszNom, &bPretee);
    if (piDesc != nullptr) s = piDesc->pszGetOLEDBDataBase();
  } catch (...) {
    s.Vide();
  }
  if (piDesc != nullptr && bPretee) piDesc->dwRelease();
  return s;
}

// ---- Columns.

int CCorrecteurSqlQBExec::eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                                             tagRECT stTable, tagRECT stColonne, signed char bAlias) {
  const wchar_t* pszFrom = pclFrom != nullptr ? pclFrom->pszGetNom() : L"";
  if (_bSRAppartientColonneSousRequete(pszColonne, pszFrom, piCommande)) return 0;
  bool bTrouve = false;
  if (m_piTableManager != nullptr) {
    CXError& clErreur = __clErreurItem();
    bTrouve = m_piTableManager->vbSQL_ItemInTable(pszFrom, pszColonne, &__clCache(), &clErreur);
    if (!bTrouve && bErreurRemplie(clErreur)) {
      m_bErreurItemServie = true;
      if (s_bEgalI(pszFrom, kDUAL) && s_bEgalI(pszColonne, kDUMMY) && !m_piTableManager->bSQL_TableNameExists(pszFrom)) {
        return 0;
      }
      xThrowErrorSQL(&clErreur, 1);
    }
    if (!bTrouve && bAlias && piCommande != nullptr) {
      const wchar_t* pszReel = piCommande->vpszGetNomFromAlias(pszColonne, pszFrom);
      if (!s_bVide(pszReel)) {
        CXError& clErreur2 = __clErreurItem();
        bTrouve = m_piTableManager->vbSQL_ItemInTable(pszFrom, pszReel, &__clCache(), &clErreur2);
        if (!bTrouve && bErreurRemplie(clErreur2)) {
          m_bErreurItemServie = true;
          xThrowErrorSQL(&clErreur2, 1);
        }
      }
    }
  }
  if (bTrouve) return 0;
  const int e = eExisteTable(pszFrom, piCommande, stTable);
  if (e != 0) return e;
  pclGetErreur()->SetInfoColonne(pszFrom, pszColonne);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(10, stColonne, pszColonne, pszFrom));
}

int CCorrecteurSqlQBExec::eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) {
  const wchar_t* pszNom = clColonne.pszGetNomColonne();
  const int nSelect = piCommande != nullptr ? piCommande->vnGetNbColonneSELECT() : 0;
  bool bEgalLu = false;
  const int i = nSelect > 0 ? __nPremierAlias(piCommande, pszNom, nSelect, &bEgalLu) : 0;
  if (nSelect > 0 && nSelect < kALIAS_PEU) NoteAliasCherche(&clColonne, piCommande, pszNom, nSelect, i);
  if (i >= nSelect) return __eRetrouveTableInconnue(clColonne, piCommande, bUsing != 0);
  const CInfoSelect* pclSelect = piCommande->vpclGetInfoSelect(i);
  const int eGenre = pclSelect != nullptr ? pclSelect->eGetTypeRubrique() : CInfoSelect::kCOLONNE;
  if (pclSelect != nullptr && eGenre == CInfoSelect::kCOLONNE) {
    const wchar_t* pszFichier = pclSelect->pszGetNomFichier();
    // The entry's column's alias (the entry answers it as it stands): its
    // string of the cache shared, without the search.
    const CColonne* pclAutre = pclSelect->pclGetColonne();
    if (pclAutre != nullptr && pclAutre != &clColonne && pszFichier != nullptr &&
        pszFichier == pclAutre->pszGetNomAliasTable()) {
      clColonne.SetNomTableDeAlias(*pclAutre);
    } else {
      clColonne.SetNomTable(pszFichier != nullptr ? pszFichier : L"");
    }
  }
  if ((byGetOptions() & kCHECK_WHERE) != 0 && eGenre == CInfoSelect::kAGREGAT) return kALIAS_AGREGAT;
  // The entry is the column's own (a select entry's check): whether its
  // alias names its column is the comparison of the entry's alias with
  // this very column's name that the walk has just found equal (the
  // statement's select list asks it so; the column's name did not change,
  // only its table's).
  const bool bPropre = gbColonneReponsesGardees && bEgalLu && pclSelect != nullptr &&
                       eGenre == CInfoSelect::kCOLONNE && pclSelect->pclGetColonne() == &clColonne &&
                       clColonne.pszGetNomColonne() == pszNom;
  if (!bPropre && !piCommande->vbIsAliasColonne(i)) {
    return __eRetrouveTableInconnue(clColonne, piCommande, false) == kTROUVEE ? kTROUVEE : kALIAS_SELECT;
  }
  if (!s_bVide(clColonne.pszGetNomTable())) return kTROUVEE;
  return __eRetrouveTableInconnue(clColonne, piCommande, bUsing != 0);
}

int CCorrecteurSqlQBExec::__nPremierAlias(ICommandeForOp* piCommande, const wchar_t* pszNom, int nSelect,
                                          bool* pbEgalLu) {
  // Below it the walk one by one, which STAliasCherche records.
  constexpr int kPEU = kALIAS_PEU;
  const u64 nVersion = nSelect >= kPEU ? piCommande->vnGetVersionSelect() : 0;
  if (nVersion == 0) {
    int i = 0;
    while (i < nSelect && !s_bMemeNom(piCommande->vpszGetNomAlias(i), pszNom)) ++i;
    *pbEgalLu = i < nSelect;
    return i;
  }
  const u64 nVersionAlias = CInfoSelect::s_nVersionAlias();
  STAliasSelect* pst = m_pstAlias.get();
  if (pst == nullptr || pst->piCommande != piCommande || pst->nSelect != nSelect || pst->nVersion != nVersion ||
      pst->nVersionAlias != nVersionAlias) {
    if (pst == nullptr) {
      m_pstAlias = std::make_unique<STAliasSelect>();
      pst = m_pstAlias.get();
    }
    pst->mapPremiers.clear();
    pst->piCommande = nullptr;
    // The first entry of a name stays; an absent alias is the empty name,
    // as s_bMemeNom reads it.
    for (int i = 0; i < nSelect; ++i) pst->mapPremiers.emplace(piCommande->vpszGetNomAlias(i), i);
    pst->piCommande = piCommande;
    pst->nSelect = nSelect;
    pst->nVersion = nVersion;
    pst->nVersionAlias = nVersionAlias;
  }
  auto it = pst->mapPremiers.find(pszNom);
  return it != pst->mapPremiers.end() ? it->second : nSelect;
}

int CCorrecteurSqlQBExec::__eRetrouveTableInconnue(CColonne& clColonne, ICommandeForOp* piCommande, bool bUsing) {
  if (piCommande == nullptr) return kABSENTE;
  const wchar_t* pszNom = clColonne.pszGetNomColonne();
  const int nTables = piCommande->vnGetNbTable();
  int nRetenue = -1;
  const CInfoFrom* pclRetenue = nullptr;
  bool bRetenueParTest = false;
  for (int i = 0; i < nTables; ++i) {
    CInfoFrom* pclFrom = piCommande->vpclGetTable(i);
    if (pclFrom == nullptr) continue;
    bool bA = false;
    bool bParTest = false;
    if (ICommandeForOp* piSous = pclFrom->pclGetSousRequete()) {
      if (piCommande->eGetType() == 4 && (piSous->vnGetOptionsSousRequete() & 0x20) == 0) continue;
      bA = _bAppartientColonneSousRequete(pszNom, piSous);
    } else if (m_piTableManager != nullptr) {
      CXError& clErreur = __clErreurItem();
      bA = m_piTableManager->vbSQL_ItemInTable(pclFrom->pszGetNom(), pszNom, &__clCache(), &clErreur);
      bParTest = bA;
      if (!bA && bErreurRemplie(clErreur)) {
        m_bErreurItemServie = true;
        if (s_bEgalI(piCommande->vpszGetNomFrom(i), kDUAL) && s_bEgalI(pszNom, kDUMMY) &&
            !m_piTableManager->bSQL_TableNameExists(kDUAL)) {
          bA = true;
        } else {
          xThrowErrorSQL(&clErreur, 1);
        }
      }
    } else {
      bA = s_bEgalI(piCommande->vpszGetNomFrom(i), kDUAL) && s_bEgalI(pszNom, kDUMMY);
    }
    if (!bA) continue;
    if (nRetenue >= 0) {
      return s_nApresErreur(pclGetErreur()->bLeveErreur(17, s_stPositionColonne(clColonne), pszNom));
    }
    nRetenue = i;
    pclRetenue = pclFrom;
    bRetenueParTest = bParTest;
    // A column a USING or NATURAL join merges ends the search at its first
    // table; past the last table the search ends anyway (the question has
    // no other answer to give: a one-table statement asks it of none).
    if (bUsing && i + 1 < nTables &&
        piCommande->vbIsColonneUtiliseParUsingouNatural(this, piCommande->vpszGetNomFrom(i), pszNom, nullptr)) {
      break;
    }
  }
  if (nRetenue < 0) return kABSENTE;
  // The entry's names are strings of the engine's cache: the column shares
  // them where the statement answers them as the entry holds them (the
  // entry the search kept, never null: a null place is passed over).
  const wchar_t* pszAlias = piCommande->vpszGetAliasFrom(nRetenue);
  const wchar_t* pszTable = piCommande->vpszGetNomFrom(nRetenue);
  clColonne.SetNomAliasTable(pszAlias, pclRetenue->clGetAliasCache());
  clColonne.SetNomTable(pszTable, pclRetenue->clGetNomCache());
  // The entry the table manager's item test found the column's name in
  // (not a sub-query's select list nor DUAL's fallback), for its binding.
  if (bRetenueParTest) clColonne.NoteTrouveeDans(pclRetenue);
  return kTROUVEE;
}

bool CCorrecteurSqlQBExec::bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                            ICommandeForOp* piCommande) {
  if (nIndice == -1) return true;
  if (nIndice < 1) return false;
  return nGetDimension(pszTable, pszColonne, piCommande) >= nIndice;
}

int CCorrecteurSqlQBExec::nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne,
                                        ICommandeForOp* piCommande) const {
  if (piCommande != nullptr && pclSRGetSousRequete(pszTable, piCommande) != nullptr) return 1;
  return __tLitItem(pszTable, pszColonne, 1, [](IItem* pi) { return static_cast<int>(pi->nGetDimension()); });
}

u16 CCorrecteurSqlQBExec::wGetKeyType(const wchar_t* pszTable, const wchar_t* pszColonne) {
  return __tLitItem(pszTable, pszColonne, u16{0}, [](IItem* pi) { return static_cast<u16>(pi->wGetKeyType()); });
}

bool CCorrecteurSqlQBExec::bEstCleComposee(const wchar_t* pszTable, const wchar_t* pszColonne) const {
  return __tLitItem(pszTable, pszColonne, false, [](IItem* pi) { return pi->bComposed(); });
}

bool CCorrecteurSqlQBExec::vbGetInfo(const wchar_t* pszTable, CTableauView*, const wchar_t* pszColonne,
                                     ICommandeForOp* piCommande, u32& eType, unsigned& nTaille, int* pnEntiere,
                                     int* pnDecimale, CXYString<wchar_t>& sLocale, CAny* pclDefaut,
                                     IEnumerationVM** ppiEnumeration, ICombinaisonVM** ppiCombinaison,
                                     signed char bEcriture, tagRECT stColonne) {
  SetInfoDeDescription(false);
  eType = 0;
  nTaille = 0;
  if (s_bVide(pszTable)) return true;
  if (ICommandeForOp* piSous = piCommande != nullptr ? pclSRGetSousRequete(pszTable, piCommande) : nullptr) {
    CInfoSelect* pcl = _pclSRGetColonneSousRequete(piSous, pszColonne);
    if (pcl == nullptr) return true;
    eType = static_cast<u32>(pcl->eGetTypeQB(nullptr));
    nTaille = static_cast<unsigned>(pcl->nGetTaillePhysique(nullptr));
    pcl->GetIntegerAndDecimalPart(nullptr, pnEntiere, pnDecimale);
    const wchar_t* psz = pcl->pszGetUnicodeLocale(nullptr);
    sLocale = CXYString<wchar_t>(psz != nullptr ? psz : L"");
    if (eType == 43 && ppiCombinaison != nullptr) *ppiCombinaison = pcl->vpiGetDescriptionCombinaison(nullptr);
    if (eType == 42 && ppiEnumeration != nullptr) *ppiEnumeration = pcl->vpiGetDescriptionEnumeration(nullptr);
    return true;
  }
  // The column of DUAL where no table has that name: nothing to describe
  // (the names compared character for character, of the same length).
  if (std::wcslen(pszTable) == std::wcslen(kDUAL) && s_bEgalI(pszTable, kDUAL) && s_bEgalI(pszColonne, kDUMMY) &&
      m_piTableManager != nullptr &&
      !m_piTableManager->bSQL_TableNameExists(pszTable)) {
    return true;
  }
  bool bPretee = false;
  ITableDesc* piDesc = nullptr;
  IItem* piItem = nullptr;
  bool bResultat = true;
  try {
    piDesc = __xpiGetTableDesc(pszTable, &bPretee);
    piItem = piDesc != nullptr ? piDesc->piSQLGetItem(pszColonne) : nullptr;
    if (piItem != nullptr) {
      piItem->AddRef();
      if (bEcriture && !_bCheckWritable(piItem->bComposed(), piItem->vbIsComputedColumnAll(), piItem->vbIsTimestamp(),
                                        pszTable, pszColonne, stColonne)) {
        bResultat = false;
      } else {
        eType = piItem->eGetAnalysisType();
        nTaille = piItem->nGetItemSize();
        if (!piItem->bComposed()) {
          AffecteDefaut(pclDefaut, piItem->pclDefaultValue(0));
          if (pnEntiere != nullptr) *pnEntiere = piItem->nGetIntegerPart();
          if (pnDecimale != nullptr) *pnDecimale = piItem->nGetDecimalPart();
          if (ppiEnumeration != nullptr) *ppiEnumeration = piItem->vpiGetEnumerationVM();
          if (ppiCombinaison != nullptr) *ppiCombinaison = piItem->vpiGetCombinaisonVM();
          // Most items have none: the text emptied without a copy made.
          const wchar_t* psz = piItem->pszGetUnicodeLocale();
          if (psz == nullptr || *psz == 0) {
            sLocale.Vide();
          } else {
            sLocale = CXYString<wchar_t>(psz);
          }
        }
      }
    }
  } catch (CXError& e) {
    // What the table manager reported is the column's error: the check
    // fails rather than go on with a column half described.
    pclGetErreur()->bLeveErreur(&e, stColonne);
    bResultat = false;
  }
  if (piItem != nullptr) piItem->dwRelease();
  // A description found (not a sub-query's entry, DUAL or no table),
  // which the binder keeps under that name: the same names find it and
  // the same item again.
  SetInfoDeDescription(bResultat && piDesc != nullptr);
  if (piDesc != nullptr && bPretee) piDesc->dwRelease();
  return bResultat;
}

// ---- Full-text indexes.

bool CCorrecteurSqlQBExec::bRetrouveIndexFullText(ICommandeForOp* piCommande, const wchar_t* pszIndex,
                                                  tagRECT stPosition, wchar_t* pszTableSortie,
                                                  wchar_t* pszIndexSortie) {
  if (piCommande == nullptr || m_piTableManager == nullptr) return false;
  bool bTrouve = false;
  const int n = piCommande->vnGetNbTable();
  for (int i = 0; i < n; ++i) {
    const wchar_t* pszFrom = piCommande->vpszGetNomFrom(i);
    if (!m_piTableManager->bFullTextIndexInTable(pszFrom, pszIndex)) continue;
    if (bTrouve) {
      pclGetErreur()->bLeveErreur(17, stPosition, pszIndex);
      return false;
    }
    bTrouve = true;
    STR_nCopy(pszTableSortie, kTAILLE_NOM, pszFrom != nullptr ? pszFrom : L"", -1);
    STR_nCopy(pszIndexSortie, kTAILLE_NOM, pszIndex != nullptr ? pszIndex : L"", -1);
  }
  return bTrouve;
}

bool CCorrecteurSqlQBExec::bRetrouveIndexFullText(ICommandeForOp*, const wchar_t* pszTable,
                                                  CTStringArray* pclColonnes, tagRECT stPosition,
                                                  wchar_t* pszIndexSortie) {
  if (m_piTableManager == nullptr) return false;
  _CXErrorModule28 clErreur;
  if (m_piTableManager->bGetFullTextName(pszTable, pclColonnes, pszIndexSortie, &clErreur)) return true;
  pclGetErreur()->bLeveErreur(&clErreur, stPosition);
  return false;
}

// ---- The columns of one table.

bool CCorrecteurSqlQBExec::bGetDescriptionTable(const wchar_t* pszNom, ICommandeForOp* piCommande) {
  if (m_piCourante != nullptr) {
    if (!s_bVide(pszNom) && m_sCourante.bEstEgalI(pszNom)) return true;
    FinDescriptionTable();
  }
  ITableDesc* pi = nullptr;
  STCACHETABLEDESC st;
  if (m_oCache && m_oCache->bGetElement(pszNom, &st, nullptr) && st.piTableDesc != nullptr) {
    pi = st.piTableDesc;
    pi->AddRef();
  } else if (m_piTableManager != nullptr) {
    if (piCommande != nullptr && piCommande->vbUseTablePhysicalName()) {
      pi = m_piTableManager->vpiGetTableDescFromView(pszNom, nullptr, &__clCache(), nullptr);
      if (pi != nullptr) pi->AddRef();
    } else {
      pi = m_piTableManager->vpiSQLGetTableDesc(pszNom, &__clCache(), nullptr);
    }
  }
  __ChangeCourante();
  if (pi != nullptr) {
    m_piCourante = pi;
    m_sCourante = pszNom;
    return true;
  }
  if (s_bEgalI(pszNom, kDUAL)) {
    m_sCourante = kDUAL;
    return true;
  }
  m_sCourante.Vide();
  return false;
}

void CCorrecteurSqlQBExec::FinDescriptionTable() {
  if (m_piCourante != nullptr) m_piCourante->dwRelease();
  m_piCourante = nullptr;
  m_sCourante.Vide();
  __ChangeCourante();
}

int CCorrecteurSqlQBExec::nGetNbColonne() const { return m_piCourante != nullptr ? m_piCourante->nGetNumItems() : 1; }

void CCorrecteurSqlQBExec::GetNomColonne(int nRang, wchar_t* pszSortie) const {
  const wchar_t* psz = kDUMMY;
  if (m_piCourante != nullptr) {
    IItem* pi = m_piCourante->piSQLGetItem(nRang);
    psz = pi != nullptr ? pi->pszGetName() : L"";
  }
  STR_nCopy(pszSortie, kTAILLE_NOM, psz != nullptr ? psz : L"", -1);
}

bool CCorrecteurSqlQBExec::bInsertDoitAvoirUneValeur(int nRang) const {
  if (m_piCourante == nullptr) return false;
  IItem* pi = m_piCourante->piSQLGetItem(nRang);
  if (pi == nullptr) return false;
  const u32 e = pi->eGetAnalysisType();
  return (pi->wGetKeyType() & 0x4000) != 0 && e != 24 && e != 38;
}

}  // namespace vj
