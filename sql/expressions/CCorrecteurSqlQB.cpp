/*
 * Answers a statement check's questions about tables and columns: does the table exist, does it
 * hold the column, is the array index valid, what are the column's type and size. Three small
 * binders share this set of overrides and differ in their source: a table description, a file of
 * an analysis, or a table manager. A failed table or column lookup is raised through the error
 * manager, whose answer becomes 1 (go on) or 2 (stop). The base class supplies the name
 * comparison, the search of FROM sub-queries and the writable test.
 */
#include "sql/expressions/CCorrecteurSqlQB.h"

#include <cwchar>
#include <cwctype>

#include "include/IFichierGenerique.h"
#include "include/IItem.h"
#include "include/IQBDataSourceDescription.h"
#include "include/IQBItemDescription.h"
#include "include/ITableDesc.h"
#include "include/IQBUtil.h"
#include "include/IRubriqueGenerique.h"
#include "include/ITableManager.h"
#include "sql/expressions/CColonne.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"
#include "util/strings/StringCompare.h"

namespace vj {

namespace {

// Gives a default value the form of an empty text. The type is set before the kind is asked for,
// so that the value is written through the kind that goes with type 16. Null is accepted because
// vbGetInfo passes on an optional output.
void SetTexteVide(CAny* pcl) {
  if (pcl == nullptr) return;
  CXYString<wchar_t> s;
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&s);
  pcl->SetFlags(0);
}

// Integer counterpart of SetTexteVide, with the same order of calls; CCorrecteurFiltreQB gives
// this default where CCorrecteurExpression gives an empty text.
void SetEntierZero(CAny* pcl) {
  if (pcl == nullptr) return;
  int n = 0;
  pcl->__SetType(8);
  pcl->pclGetKind()->SetValue(&n);
  pcl->SetFlags(0);
}

// Holds one reference on an item description for the scope.
struct STItemQB {
  IQBItemDescription* pi;
  // Build the holder in place, as the methods below do: a copy of this plain struct would give the
  // same reference back twice. A null item is allowed, so a failed lookup needs no separate path.
  ~STItemQB() {
    if (pi != nullptr) pi->nExternalRelease();
  }
};

// Holds the reference an analysis file gave on one of its items.
struct STRubriqueEdition {
  IRubriqueGenerique* pi;
  ~STRubriqueEdition() {
    if (pi != nullptr) pi->Release();
  }
};

}  // namespace

CCorrecteurSqlQB::CCorrecteurSqlQB(CGestionErreur* pclErreur) : CCorrecteurSql(pclErreur, kCHECK_UNION_PREMIER) {}

bool CCorrecteurSqlQB::s_bMemeNom(const wchar_t* a, const wchar_t* b) {
  return STR_nCompareW(a != nullptr ? a : L"", b != nullptr ? b : L"", 3) == 0;
}

bool CCorrecteurSqlQB::s_bEgalI(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr || b == nullptr) return false;
  // Stops at the first difference or at the end of the shorter name. "dual" and "DUAL" both reach
  // their end and match; "DUAL" and "DUAL2" leave a '2' on one side, so the final test answers
  // false.
  for (; *a != 0 && *b != 0; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
  }
  return *a == 0 && *b == 0;
}

// For a column written T.C the position is that of T, for a bare C that of C; the flag tells which
// token starts the node.
tagRECT CCorrecteurSqlQB::s_stPositionColonne(const CColonne& cl) {
  return (cl.byGetFlags() & CColonne::kAVEC_TABLE) != 0 ? cl.clGetTokenTable().stGetPosition()
                                                         : cl.clGetTokenColonne().stGetPosition();
}

// No reference is added to the answer: a caller that keeps it beyond the call must take its own,
// as bGetDescriptionTable of the edit-time binder does.
ICommandeForOp* CCorrecteurSqlQB::pclSRGetSousRequete(const wchar_t* pszNom, ICommandeForOp* piCommande) {
  if (piCommande == nullptr) return nullptr;
  const int n = piCommande->vnGetNbSousRequete();
  for (int i = 0; i < n; ++i) {
    ICommandeForOp* pi = piCommande->vpclGetSousRequete(i);
    if (pi != nullptr && s_bMemeNom(pi->vpszGetNomRequete(), pszNom)) return pi;
  }
  return nullptr;
}

wchar_t* CCorrecteurSqlQB::ms_pszPurgeCrochet(wchar_t* pszNom) {
  if (pszNom == nullptr || pszNom[0] != L'[') return pszNom;
  const std::size_t n = std::wcslen(pszNom);
  // The first character goes, and the last one when it is not that one.
  const std::size_t nGarde = n >= 2 ? n - 2 : 0;
  // For "[abc]", n is 5 and nGarde 3: the letters move one place left and the terminator goes to
  // index 3, giving "abc". A lone "[" has nGarde 0 and becomes empty. Source and destination
  // overlap, hence wmemmove.
  std::wmemmove(pszNom, pszNom + 1, nGarde);
  pszNom[nGarde] = 0;
  return pszNom;
}

CInfoSelect* CCorrecteurSqlQB::_pclSRGetColonneSousRequete(ICommandeForOp* piSousRequete,
                                                             const wchar_t* pszColonne) {
  if (piSousRequete == nullptr) return nullptr;
  const int n = piSousRequete->vnGetNbColonneSELECT();
  for (int i = 0; i < n; ++i) {
    CInfoSelect* pcl = piSousRequete->vpclGetInfoSelect(i);
    if (pcl != nullptr && s_bMemeNom(pcl->vpszGetNomAlias(), pszColonne)) return pcl;
  }
  return nullptr;
}

bool CCorrecteurSqlQB::_bAppartientColonneSousRequete(const wchar_t* pszColonne, ICommandeForOp* piSousRequete) {
  if (piSousRequete == nullptr) return false;
  const int n = piSousRequete->vnGetNbColonneSELECT();
  for (int i = 0; i < n; ++i) {
    if (s_bMemeNom(piSousRequete->vpszGetNomAlias(i), pszColonne)) return true;
  }
  return false;
}

// A null statement or an unknown sub-query name ends in false without raising anything, so callers
// can try this before they report an error.
bool CCorrecteurSqlQB::_bSRAppartientColonneSousRequete(const wchar_t* pszColonne, const wchar_t* pszNom,
                                                        ICommandeForOp* piCommande) const {
  ICommandeForOp* pi = pclSRGetSousRequete(pszNom, piCommande);
  return pi != nullptr && _bAppartientColonneSousRequete(pszColonne, pi);
}

bool CCorrecteurSqlQB::_bCheckWritable(bool bComposee, bool bCalculee, bool bTimestamp, const wchar_t* pszTable,
                                       const wchar_t* pszColonne, tagRECT stPosition) {
  if (!bComposee && !bCalculee && !bTimestamp) return true;
  // A column can fall under several cases but raises one error: a composite key that is also
  // computed gives 80 and not 81. The answer is false even when the error manager lets the check
  // go on.
  const int nCode = bComposee ? 80 : bCalculee ? 81 : 82;
  pclGetErreur()->bLeveErreur(nCode, stPosition, pszTable, pszColonne);
  return false;
}

// ---- CCorrecteurExpression.

IQBItemDescription* CCorrecteurExpression::__piItem(const wchar_t* pszColonne) const {
  // A null table gives a null item, and vbGetInfo relies on this, since it makes no test of its
  // own on m_piTable.
  return m_piTable != nullptr ? m_piTable->piGetItem(pszColonne) : nullptr;
}

int CCorrecteurExpression::eExisteTable(const wchar_t* pszNom, ICommandeForOp*, tagRECT stPosition) {
  if (m_piTable == nullptr) return s_nApresErreur(pclGetErreur()->bLeveErreur(77, stPosition));
  if (s_bMemeNom(pszNom, m_piTable->pszGetLogicalName())) return 0;
  return s_nApresErreur(pclGetErreur()->bLeveErreur(9, stPosition, pszNom));
}

int CCorrecteurExpression::eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp*,
                                              tagRECT, tagRECT stColonne, signed char) {
  if (m_piTable == nullptr) return s_nApresErreur(pclGetErreur()->bLeveErreur(77, stColonne));
  const wchar_t* pszFrom = pclFrom != nullptr ? pclFrom->pszGetNom() : L"";
  if (s_bMemeNom(pszFrom, m_piTable->pszGetLogicalName())) {
    // A composite key or a computed column is refused like an absent one, with the same error 78.
    // The item is given back at the end of this block, before the raise.
    STItemQB st{__piItem(pszColonne)};
    if (st.pi != nullptr && !st.pi->bIsComposedKey() && !st.pi->vbIsComputedColumnAll()) return 0;
  }
  // The names go to the error manager ahead of the raise, so that it already has them when it
  // handles error 78.
  pclGetErreur()->SetInfoColonne(pszFrom, pszColonne);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(78, stColonne, pszColonne, pszFrom));
}

bool CCorrecteurExpression::bIndiceColonneOk(const wchar_t*, const wchar_t* pszColonne, int nIndice,
                                             ICommandeForOp*) {
  if (m_piTable == nullptr) return false;
  // -1 passes without a look at the column. Other indexes start at 1: for a dimension of 5, 1 to 5
  // are accepted and 0 and 6 refused. An unknown column refuses them all.
  if (nIndice == -1) return true;
  if (nIndice < 1) return false;
  STItemQB st{__piItem(pszColonne)};
  return st.pi != nullptr && static_cast<long>(st.pi->nGetDimension()) >= nIndice;
}

int CCorrecteurExpression::eRetrouveTable(CColonne& clColonne, ICommandeForOp*, signed char) {
  const tagRECT stPosition = s_stPositionColonne(clColonne);
  if (m_piTable == nullptr) return s_nApresErreur(pclGetErreur()->bLeveErreur(77, stPosition));
  // Only the existence of the name is asked here; refusing composite keys and computed columns is
  // left to eAppartientColonne. On success the node receives the logical name that
  // eAppartientColonne compares with.
  if (m_piTable->vbItemNameExists(clColonne.pszGetNomColonne())) {
    clColonne.SetNomTable(m_piTable->pszGetLogicalName());
    return kTROUVEE;
  }
  pclGetErreur()->SetInfoColonne(m_piTable->pszGetLogicalName(), clColonne.pszGetNomColonne());
  return s_nApresErreur(
      pclGetErreur()->bLeveErreur(78, stPosition, clColonne.pszGetNomColonne(), m_piTable->pszGetLogicalName()));
}

bool CCorrecteurExpression::vbGetInfo(const wchar_t*, CTableauView*, const wchar_t* pszColonne, ICommandeForOp*,
                                      u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale,
                                      CXYString<wchar_t>& sLocale, CAny* pclDefaut, IEnumerationVM** ppiEnumeration,
                                      ICombinaisonVM** ppiCombinaison, signed char, tagRECT) {
  STItemQB st{__piItem(pszColonne)};
  // An unknown item is no failure here: the answer stays true and the outputs keep what the caller
  // put in them, so the caller must initialise eType and nTaille.
  if (st.pi == nullptr) return true;
  SetTexteVide(pclDefaut);
  eType = st.pi->veGetAnalysisType();
  nTaille = st.pi->nGetItemSize();
  if (pnEntiere != nullptr) *pnEntiere = st.pi->nGetIntegerPart();
  if (pnDecimale != nullptr) *pnDecimale = st.pi->nGetDecimalPart();
  if (ppiEnumeration != nullptr) *ppiEnumeration = st.pi->vpiGetEnumerationVM();
  if (ppiCombinaison != nullptr) *ppiCombinaison = st.pi->vpiGetCombinaisonVM();
  const wchar_t* psz = st.pi->pszGetUnicodeLocale();
  sLocale = CXYString<wchar_t>(psz != nullptr ? psz : L"");
  return true;
}

// ---- CCorrecteurExpressionEdit.

int CCorrecteurExpressionEdit::eExisteTable(const wchar_t* pszNom, ICommandeForOp*, tagRECT stPosition) {
  if (m_piFichier == nullptr) return s_nApresErreur(pclGetErreur()->bLeveErreur(77, stPosition));
  if (s_bMemeNom(pszNom, m_piFichier->pszGetNom())) return 0;
  return s_nApresErreur(pclGetErreur()->bLeveErreur(9, stPosition, pszNom));
}

int CCorrecteurExpressionEdit::eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp*,
                                                  tagRECT, tagRECT stColonne, signed char) {
  if (m_piFichier == nullptr) return s_nApresErreur(pclGetErreur()->bLeveErreur(77, stColonne));
  const wchar_t* pszFrom = pclFrom != nullptr ? pclFrom->pszGetNom() : L"";
  if (s_bMemeNom(pszFrom, m_piFichier->pszGetNom())) {
    STRubriqueEdition st{m_piFichier->piGetRubrique(pszColonne)};
    if (st.pi != nullptr && !st.pi->bEstCleComposee() && !st.pi->bEstCalculee()) return 0;
  }
  pclGetErreur()->SetInfoColonne(pszFrom, pszColonne);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(78, stColonne, pszColonne, pszFrom));
}

bool CCorrecteurExpressionEdit::bIndiceColonneOk(const wchar_t*, const wchar_t* pszColonne, int nIndice,
                                                 ICommandeForOp*) {
  if (m_piFichier == nullptr) return false;
  if (nIndice == -1) return true;
  if (nIndice < 1) return false;
  STRubriqueEdition st{m_piFichier->piGetRubrique(pszColonne)};
  return st.pi != nullptr && static_cast<int>(st.pi->nGetDimension()) >= nIndice;
}

int CCorrecteurExpressionEdit::eRetrouveTable(CColonne& clColonne, ICommandeForOp*, signed char) {
  const tagRECT stPosition = s_stPositionColonne(clColonne);
  if (m_piFichier == nullptr) return s_nApresErreur(pclGetErreur()->bLeveErreur(77, stPosition));
  const wchar_t* pszFichier = m_piFichier->pszGetNom();
  if (m_piFichier->bRubriqueExiste(clColonne.pszGetNomColonne())) {
    clColonne.SetNomTable(pszFichier);
    return kTROUVEE;
  }
  pclGetErreur()->SetInfoColonne(pszFichier, clColonne.pszGetNomColonne());
  return s_nApresErreur(pclGetErreur()->bLeveErreur(78, stPosition, clColonne.pszGetNomColonne(), pszFichier));
}

bool CCorrecteurExpressionEdit::vbGetInfo(const wchar_t*, CTableauView*, const wchar_t* pszColonne, ICommandeForOp*,
                                          u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale,
                                          CXYString<wchar_t>&, CAny*, IEnumerationVM**, ICombinaisonVM**, signed char,
                                          tagRECT) {
  if (m_piFichier == nullptr) return true;
  STRubriqueEdition st{m_piFichier->piGetRubrique(pszColonne)};
  if (st.pi == nullptr) return true;
  eType = st.pi->eGetType();
  int nChiffres = 0;
  // Only type 41 has its digit counts read, each cut to its low byte: 10 whole and 2 decimal
  // digits make nChiffres 12. For other types it stays 0 and the two digit outputs are not
  // written.
  if (eType == 41) {
    const int nEntiere = st.pi->nGetNbChiffreEntier() & 0xFF;
    const int nDecimale = st.pi->nGetNbChiffreDecimal() & 0xFF;
    if (pnEntiere != nullptr) *pnEntiere = nEntiere;
    if (pnDecimale != nullptr) *pnDecimale = nDecimale;
    nChiffres = nEntiere + nDecimale;
  }
  // The physical size is worked out by the utility object from the type, the stored size and the
  // digits. When there is no such object, the stored size is used as is.
  IQBUtil* piUtil = CSQLManager::s_piGetQBUtil();
  nTaille = piUtil != nullptr
                ? static_cast<unsigned>(piUtil->nQB6PhysicalItemSize(eType, st.pi->wGetTaille(), nChiffres))
                : st.pi->wGetTaille();
  return true;
}

// ---- CCorrecteurFiltreQB.

int CCorrecteurFiltreQB::eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp*,
                                            tagRECT stTable, tagRECT stColonne, signed char) {
  const wchar_t* pszFrom = pclFrom != nullptr ? pclFrom->pszGetNom() : L"";
  // A wrong table raises 22 at the table's position, naming the filter's own table; a column
  // missing from the right table raises 10 at the column's position. A null FROM entry counts as
  // an empty name.
  if (!s_bMemeNom(pszFrom, m_sTable.pszGet())) {
    return s_nApresErreur(pclGetErreur()->bLeveErreur(22, stTable, m_sTable.pszGet()));
  }
  if (m_piTableManager != nullptr && m_piTableManager->vbSQL_ItemInTable(pszFrom, pszColonne, nullptr, nullptr)) {
    return 0;
  }
  pclGetErreur()->SetInfoColonne(pszFrom, pszColonne);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(10, stColonne, pszColonne, pszFrom));
}

bool CCorrecteurFiltreQB::bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                           ICommandeForOp* piCommande) {
  if (nIndice == -1) return true;
  if (nIndice < 1) return false;
  // nGetDimension answers 1 when it does not find the column, so in that case index 1 passes and
  // index 2 fails.
  return nGetDimension(pszTable, pszColonne, piCommande) >= nIndice;
}

int CCorrecteurFiltreQB::eRetrouveTable(CColonne& clColonne, ICommandeForOp*, signed char) {
  if (m_piTableManager != nullptr &&
      m_piTableManager->vbSQL_ItemInTable(m_sTable.pszGet(), clColonne.pszGetNomColonne(), nullptr, nullptr)) {
    clColonne.SetNomTable(m_sTable.pszGet());
    return kTROUVEE;
  }
  pclGetErreur()->SetInfoColonne(m_sTable.pszGet(), clColonne.pszGetNomColonne());
  return s_nApresErreur(pclGetErreur()->bLeveErreur(10, s_stPositionColonne(clColonne), clColonne.pszGetNomColonne(),
                                                    m_sTable.pszGet()));
}

int CCorrecteurFiltreQB::nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne, ICommandeForOp*) const {
  if (m_piTableManager == nullptr) return 1;
  ITableDesc* piDesc = nullptr;
  int n = 1;
  // piDesc is declared outside the try so that its release below runs after an exception too. A
  // failure while reading is not reported and gives a dimension of 1.
  try {
    piDesc = m_piTableManager->vpiGetTableDesc(pszTable, nullptr);
    if (piDesc != nullptr) {
      if (IItem* piItem = piDesc->piSQLGetItem(pszColonne)) {
        piItem->AddRef();
        n = static_cast<int>(piItem->nGetDimension());
        piItem->dwRelease();
      }
    }
  } catch (...) {
    n = 1;
  }
  if (piDesc != nullptr) piDesc->dwRelease();
  return n;
}

u16 CCorrecteurFiltreQB::wGetKeyType(const wchar_t* pszTable, const wchar_t* pszColonne) {
  if (m_piTableManager == nullptr) return 0;
  ITableDesc* piDesc = nullptr;
  u16 w = 0;
  try {
    // An empty table name stands for the filter's own table here, which nGetDimension and
    // vbGetInfo do not assume.
    piDesc = m_piTableManager->vpiGetTableDesc(s_bVide(pszTable) ? m_sTable.pszGet() : pszTable, nullptr);
    if (piDesc != nullptr) {
      if (IItem* piItem = piDesc->piSQLGetItem(pszColonne)) w = static_cast<u16>(piItem->wGetKeyType());
    }
  } catch (...) {
    w = 0;
  }
  if (piDesc != nullptr) piDesc->dwRelease();
  return w;
}

bool CCorrecteurFiltreQB::vbGetInfo(const wchar_t* pszTable, CTableauView*, const wchar_t* pszColonne, ICommandeForOp*,
                                    u32& eType, unsigned& nTaille, int* pnEntiere, int* pnDecimale,
                                    CXYString<wchar_t>& sLocale, CAny* pclDefaut, IEnumerationVM** ppiEnumeration,
                                    ICombinaisonVM** ppiCombinaison, signed char, tagRECT) {
  // Type and size are cleared first, so an unknown table or column answers true with type 0 and
  // size 0; the other outputs are then left as they were.
  eType = 0;
  nTaille = 0;
  if (m_piTableManager == nullptr) return true;
  ITableDesc* piDesc = m_piTableManager->vpiGetTableDesc(pszTable, nullptr);
  if (piDesc == nullptr) return true;
  IItem* piItem = nullptr;
  try {
    piItem = piDesc->piSQLGetItem(pszColonne);
    if (piItem != nullptr) {
      piItem->AddRef();
      SetEntierZero(pclDefaut);
      eType = piItem->eGetAnalysisType();
      nTaille = piItem->nGetItemSize();
      if (pnEntiere != nullptr) *pnEntiere = piItem->nGetIntegerPart();
      if (pnDecimale != nullptr) *pnDecimale = piItem->nGetDecimalPart();
      if (ppiEnumeration != nullptr) *ppiEnumeration = piItem->vpiGetEnumerationVM();
      if (ppiCombinaison != nullptr) *ppiCombinaison = piItem->vpiGetCombinaisonVM();
      const wchar_t* psz = piItem->pszGetUnicodeLocale();
      sLocale = CXYString<wchar_t>(psz != nullptr ? psz : L"");
    }
  } catch (...) {
    // Unlike in nGetDimension, an exception is not absorbed: the references held are given back
    // and it goes on to the caller. The normal path makes the same releases below, item first,
    // then description.
    if (piItem != nullptr) piItem->dwRelease();
    piDesc->dwRelease();
    throw;
  }
  if (piItem != nullptr) piItem->dwRelease();
  piDesc->dwRelease();
  return true;
}

}  // namespace vj
