/*
 * Binds statements at edit time to an analysis, plain or global, whose files play the tables. A
 * table name can be a file, a FROM sub-query or DUAL with its one column dummy, and the file is
 * tried first. eRetrouveTable finds the owner of an unqualified column, and vbGetInfo gives a
 * column's type and size. bGetDescriptionTable opens one table in members that nGetNbColonne,
 * GetNomColonne and bInsertDoitAvoirUneValeur then read, so it must come before them;
 * FinDescriptionTable closes it.
 */
#include "sql/expressions/CCorrecteurSqlQBEdit.h"

#include <cwctype>
#include <vector>

#include "include/IAnalyse.h"
#include "include/IFichierGenerique.h"
#include "include/IGlobalAnalyse.h"
#include "include/IIndexFullTextGenerique.h"
#include "include/IQBUtil.h"
#include "include/IRubriqueGenerique.h"
#include "sql/expressions/CColonne.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/statements/CInfoFrom.h"
#include "sql/statements/CInfoSelect.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/containers/CTTableau.h"
#include "util/strings/CTStringArray.h"
#include "util/strings/StringCompare.h"
#include "util/strings/StringCopy.h"

namespace vj {

namespace {
namespace edition {

// One reference on an analysis object, given back when the holder ends.
template <class T>
class CTenu {
 public:
  // Takes over the reference the analysis handed out and adds none; null is accepted and tests as
  // false.
  explicit CTenu(T* pi) : m_pi(pi) {}
  ~CTenu() {
    if (m_pi != nullptr) m_pi->Release();
  }
  CTenu(const CTenu&) = delete;
  CTenu& operator=(const CTenu&) = delete;
  T* operator->() const { return m_pi; }
  T* get() const { return m_pi; }
  explicit operator bool() const { return m_pi != nullptr; }

 private:
  T* m_pi;
};

}  // namespace edition
}  // namespace

using edition::CTenu;

u16 CCorrecteurSqlQBEdit::s_wTypeCle(u16 wGenreCle, u32 dwOptions) {
  // The kind gives the high bits, the options the others, and exactly one of 0x400 and 0x800 is
  // set. Kind 1 with options 5 (bits 1 and 4) gives 0x4000 + 0x80 + 0x20 + 0x800 = 0x48A0.
  u16 w = wGenreCle == 1 ? 0x4000 : wGenreCle == 2 ? 0x2000 : wGenreCle == 3 ? 0xC000 : 0;
  if ((dwOptions & 1) != 0) w |= 0x80;
  if ((dwOptions & 2) != 0) w |= 0x40;
  if ((dwOptions & 4) != 0) w |= 0x20;
  w |= (dwOptions & 8) != 0 ? 0x400 : 0x800;
  return w;
}

CCorrecteurSqlQBEdit::CCorrecteurSqlQBEdit(CSqlErreur* pclErreur, IAnalyse* piAnalyse)
    : CCorrecteurSqlQB(pclErreur), m_piAnalyse(piAnalyse) {
  // This is what makes vbIsTypeEdit answer true. The analysis is stored without taking a reference
  // here, so it must outlive the binder.
  m_nGenre = kGENRE_EDITION;
}

CCorrecteurSqlQBEdit::CCorrecteurSqlQBEdit(CSqlErreur* pclErreur, IGlobalAnalyse* piAnalyse)
    : CCorrecteurSqlQB(pclErreur), m_piAnalyseGlobale(piAnalyse) {
  m_nGenre = kGENRE_EDITION;
}

CCorrecteurSqlQBEdit::~CCorrecteurSqlQBEdit() { CCorrecteurSqlQBEdit::FinDescriptionTable(); }

// ---- The analysis.

bool CCorrecteurSqlQBEdit::__bExisteFichier(const wchar_t* pszTable) const {
  if (m_piAnalyseGlobale != nullptr) return m_piAnalyseGlobale->bExisteFichier(pszTable);
  return m_piAnalyse != nullptr && m_piAnalyse->bExisteFichier(pszTable);
}

// The file comes with a reference the caller must give back, so callers wrap it in CTenu or keep
// it in m_piFichier until FinDescriptionTable.
IFichierGenerique* CCorrecteurSqlQBEdit::__piGetFichier(const wchar_t* pszTable) const {
  if (s_bVide(pszTable)) return nullptr;
  if (m_piAnalyseGlobale != nullptr) return m_piAnalyseGlobale->piGetFichier(pszTable);
  return m_piAnalyse != nullptr ? m_piAnalyse->piGetFichier(pszTable) : nullptr;
}

// Common path of the three column readers below: open the file, then the column, and return
// tNeutre when either is missing. fLecture must not keep its pointer, since both holders give
// their references back on return.
template <class R, class F>
R CCorrecteurSqlQBEdit::__tLitRubrique(const wchar_t* pszTable, const wchar_t* pszColonne, R tNeutre,
                                       F fLecture) const {
  CTenu<IFichierGenerique> clFichier(__piGetFichier(pszTable));
  if (!clFichier) return tNeutre;
  CTenu<IRubriqueGenerique> clRubrique(clFichier->piGetRubrique(pszColonne));
  if (!clRubrique) return tNeutre;
  return fLecture(clRubrique.get());
}

bool CCorrecteurSqlQBEdit::__bAppartientColonne(const wchar_t* pszColonne, const wchar_t* pszTable) const {
  CTenu<IFichierGenerique> clFichier(__piGetFichier(pszTable));
  // A file of the analysis decides alone, even one named DUAL; the pair DUAL and dummy counts only
  // when no such file is found.
  if (clFichier) return clFichier->bRubriqueExiste(pszColonne);
  return s_bEgalI(pszTable, kDUAL) && s_bEgalI(pszColonne, kDUMMY);
}

// ---- Tables and columns.

int CCorrecteurSqlQBEdit::eExisteTable(const wchar_t* pszNom, ICommandeForOp* piCommande, tagRECT stPosition) {
  if (__bExisteFichier(pszNom)) return 0;
  if (piCommande != nullptr && _bSRExisteSousRequete(pszNom, piCommande)) return 0;
  if (s_bEgalI(pszNom, kDUAL)) return 0;
  pclGetErreur()->SetInfoTable(pszNom);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(9, stPosition, pszNom));
}

int CCorrecteurSqlQBEdit::eAppartientColonne(const wchar_t* pszColonne, CInfoFrom* pclFrom, ICommandeForOp* piCommande,
                                             tagRECT stTable, tagRECT stColonne, signed char bAlias) {
  const wchar_t* pszFrom = pclFrom != nullptr ? pclFrom->pszGetNom() : L"";
  if (__bAppartientColonne(pszColonne, pszFrom)) return 0;
  if (bAlias && piCommande != nullptr) {
    const wchar_t* pszReel = piCommande->vpszGetNomFromAlias(pszColonne, pszFrom);
    if (!s_bVide(pszReel) && __bAppartientColonne(pszReel, pszFrom)) return 0;
  }
  if (_bSRAppartientColonneSousRequete(pszColonne, pszFrom, piCommande)) return 0;
  // The table is checked only once the column was found nowhere. An unknown table thus raises 9
  // alone, and 10 is kept for a table that exists.
  const int e = eExisteTable(pszFrom, piCommande, stTable);
  if (e != 0) return e;
  pclGetErreur()->SetInfoColonne(pszFrom, pszColonne);
  return s_nApresErreur(pclGetErreur()->bLeveErreur(10, stColonne, pszColonne, pszFrom));
}

bool CCorrecteurSqlQBEdit::bIndiceColonneOk(const wchar_t* pszTable, const wchar_t* pszColonne, int nIndice,
                                            ICommandeForOp* piCommande) {
  if (nIndice == -1) return true;
  if (nIndice < 1) return false;
  // nGetDimension reads files alone and answers 1 elsewhere, so a sub-query's column accepts index
  // 1 and refuses index 2.
  return nGetDimension(pszTable, pszColonne, piCommande) >= nIndice;
}

int CCorrecteurSqlQBEdit::eRetrouveTable(CColonne& clColonne, ICommandeForOp* piCommande, signed char bUsing) {
  const wchar_t* pszNom = clColonne.pszGetNomColonne();
  const int nSelect = piCommande != nullptr ? piCommande->vnGetNbColonneSELECT() : 0;
  int i = 0;
  while (i < nSelect && !s_bMemeNom(piCommande->vpszGetNomAlias(i), pszNom)) ++i;
  // No select entry bears the column's name. A null statement has nSelect 0 and leaves here too,
  // so piCommande is not null below this point.
  if (i >= nSelect) return __eRetrouveTableInconnue(clColonne, piCommande, bUsing != 0);
  const CInfoSelect* pclSelect = piCommande->vpclGetInfoSelect(i);
  const int eGenre = pclSelect != nullptr ? pclSelect->eGetTypeRubrique() : CInfoSelect::kCOLONNE;
  if (pclSelect != nullptr && eGenre == CInfoSelect::kCOLONNE) {
    const wchar_t* pszFichier = pclSelect->pszGetNomFichier();
    clColonne.SetNomTable(pszFichier != nullptr ? pszFichier : L"");
  }
  // The entry's name is not an explicit alias, so the FROM list is searched first, without the
  // USING rule. An answer other than kTROUVEE becomes kALIAS_SELECT.
  if (!piCommande->vbIsAliasColonne(i)) {
    return __eRetrouveTableInconnue(clColonne, piCommande, false) == kTROUVEE ? kTROUVEE : kALIAS_SELECT;
  }
  // For a real alias, the table name on the node is enough. An entry that is not a plain column
  // has set none above, and the FROM list is then searched.
  if (!s_bVide(clColonne.pszGetNomTable())) return kTROUVEE;
  return __eRetrouveTableInconnue(clColonne, piCommande, bUsing != 0);
}

// Looks for the one FROM entry that holds the column. With A and B both holding ID, A is kept at i
// = 0 and B raises 17 at i = 1, unless bUsing is set and the statement reports ID as shared by
// USING or NATURAL: the loop then stops at A. No owner gives kABSENTE without an error, so
// reporting it is up to the caller.
int CCorrecteurSqlQBEdit::__eRetrouveTableInconnue(CColonne& clColonne, ICommandeForOp* piCommande, bool bUsing) {
  if (piCommande == nullptr) return kABSENTE;
  const wchar_t* pszNom = clColonne.pszGetNomColonne();
  const int nTables = piCommande->vnGetNbTable();
  int nRetenue = -1;
  for (int i = 0; i < nTables; ++i) {
    const wchar_t* pszFrom = piCommande->vpszGetNomFrom(i);
    const bool bA = __bAppartientColonne(pszNom, pszFrom) ||
                    (piCommande->eGetType() != 4 && _bSRAppartientColonneSousRequete(pszNom, pszFrom, piCommande));
    if (!bA) continue;
    if (nRetenue >= 0) {
      return s_nApresErreur(pclGetErreur()->bLeveErreur(17, s_stPositionColonne(clColonne), pszNom));
    }
    nRetenue = i;
    if (bUsing && piCommande->vbIsColonneUtiliseParUsingouNatural(this, pszFrom, pszNom, nullptr)) break;
  }
  if (nRetenue < 0) return kABSENTE;
  clColonne.SetNomAliasTable(piCommande->vpszGetAliasFrom(nRetenue));
  clColonne.SetNomTable(piCommande->vpszGetNomFrom(nRetenue));
  return kTROUVEE;
}

// ---- Full-text indexes.

bool CCorrecteurSqlQBEdit::bRetrouveIndexFullText(ICommandeForOp* piCommande, const wchar_t* pszIndex,
                                                  tagRECT stPosition, wchar_t* pszTableSortie,
                                                  wchar_t* pszIndexSortie) {
  if (piCommande == nullptr) return false;
  bool bTrouve = false;
  const int n = piCommande->vnGetNbTable();
  for (int i = 0; i < n; ++i) {
    const wchar_t* pszFrom = piCommande->vpszGetNomFrom(i);
    CTenu<IFichierGenerique> clFichier(__piGetFichier(pszFrom));
    if (!clFichier || clFichier->nGetEtat() != 0 || !clFichier->bIndexFullTextExiste(pszIndex, 0)) continue;
    if (bTrouve) {
      // A second file with the same index makes the name ambiguous. The output buffers already
      // hold the first match by then, so they have a meaning only when the answer is true.
      pclGetErreur()->bLeveErreur(17, stPosition, pszIndex);
      return false;
    }
    bTrouve = true;
    STR_nCopy(pszTableSortie, kTAILLE_NOM, pszFrom != nullptr ? pszFrom : L"", -1);
    STR_nCopy(pszIndexSortie, kTAILLE_NOM, pszIndex != nullptr ? pszIndex : L"", -1);
  }
  return bTrouve;
}

bool CCorrecteurSqlQBEdit::bRetrouveIndexFullText(ICommandeForOp*, const wchar_t* pszTable, CTStringArray* pclColonnes,
                                                  tagRECT stPosition, wchar_t*) {
  CTenu<IFichierGenerique> clFichier(__piGetFichier(pszTable));
  if (!clFichier || clFichier->nGetEtat() != 0) return false;
  std::vector<long long> tabIdentifiants;
  const int nColonnes = pclColonnes != nullptr ? pclColonnes->nGetNbElement() : 0;
  for (int i = 0; i < nColonnes; ++i) {
    const CTString* pcl = (*pclColonnes)[i];
    CTenu<IRubriqueGenerique> clRubrique(clFichier->piGetRubrique(pcl != nullptr ? pcl->pszGet() : L""));
    if (clRubrique) tabIdentifiants.push_back(clRubrique->llGetIdentifiant());
  }
  bool bTrouve = false;
  const int nIndex = clFichier->nGetNbIndexFullText();
  for (int i = 0; i < nIndex; ++i) {
    CTenu<IIndexFullTextGenerique> clIndex(clFichier->piGetIndexFullText(i));
    const CTTableau<long long>* pclListe = clIndex ? clIndex->pclGetListeRubrique() : nullptr;
    // An index matches when it has as many columns as the list and each of them is in the list, in
    // whatever order. Without the count test, an index on A alone would match the list A, B.
    if (pclListe == nullptr || pclListe->nGetNbElement() != static_cast<int>(tabIdentifiants.size())) continue;
    bool bTous = true;
    for (int k = 0; k < pclListe->nGetNbElement() && bTous; ++k) {
      bool bDans = false;
      for (const long long ll : tabIdentifiants) bDans = bDans || ll == (*pclListe)[k];
      bTous = bDans;
    }
    if (!bTous) continue;
    if (bTrouve) {
      pclGetErreur()->bLeveErreur(72, stPosition);
      return false;
    }
    bTrouve = true;
  }
  return bTrouve;
}

// ---- The columns of one table.

bool CCorrecteurSqlQBEdit::bGetDescriptionTable(const wchar_t* pszNom, ICommandeForOp* piCommande) {
  // A file already open is kept when its name comes back. A sub-query is looked up again, since
  // what an alias means depends on piCommande.
  if (m_piFichier != nullptr && !s_bVide(pszNom) && s_bMemeNom(pszNom, m_piFichier->pszGetNom())) return true;
  // Closing first means that at most one of m_piFichier and m_piSousRequete is set, and that a
  // false answer leaves nothing open.
  FinDescriptionTable();
  m_bDual = 0;
  m_piFichier = __piGetFichier(pszNom);
  if (m_piFichier != nullptr) {
    if (s_bEgalI(pszNom, kDUAL)) m_bDual = 1;
    return true;
  }
  if (ICommandeForOp* pi = piCommande != nullptr ? pclSRGetSousRequete(pszNom, piCommande) : nullptr) {
    // pclSRGetSousRequete adds no reference, so one is taken here for FinDescriptionTable to give
    // back.
    pi->vAddRef();
    m_piSousRequete = pi;
    return true;
  }
  m_piSousRequete = nullptr;
  if (s_bEgalI(pszNom, kDUAL)) {
    m_bDual = 1;
    return true;
  }
  return false;
}

void CCorrecteurSqlQBEdit::FinDescriptionTable() {
  if (m_piFichier != nullptr) m_piFichier->Release();
  if (m_piSousRequete != nullptr) m_piSousRequete->vRelease();
  // The members are cleared so that a second call, such as the destructor's, does not release them
  // again.
  m_piFichier = nullptr;
  m_piSousRequete = nullptr;
  m_bDual = 0;
}

int CCorrecteurSqlQBEdit::nGetNbColonne() const {
  // GetNomColonne tests the sources in this same order, so that a rank below this count names a
  // column of the same source. With nothing open the count is 0.
  if (m_piFichier != nullptr) return m_piFichier->wGetNbRubrique();
  if (m_bDual) return 1;
  return m_piSousRequete != nullptr ? m_piSousRequete->vnGetNbColonneSELECT() : 0;
}

void CCorrecteurSqlQBEdit::GetNomColonne(int nRang, wchar_t* pszSortie) const {
  if (pszSortie == nullptr) return;
  if (m_piFichier != nullptr) {
    // The rank is checked before the cast to u16, which would turn 65536 into 0 and give the name
    // of column 0.
    CTenu<IRubriqueGenerique> clRubrique(
        nRang >= 0 && nRang <= 0xFFFF ? m_piFichier->piGetRubriqueRang(static_cast<u16>(nRang)) : nullptr);
    const wchar_t* psz = clRubrique ? clRubrique->pszGetNom() : L"";
    // The name is copied while clRubrique still holds the column it belongs to.
    STR_nCopy(pszSortie, kTAILLE_NOM, psz != nullptr ? psz : L"", -1);
    return;
  }
  const wchar_t* psz = L"";
  if (m_bDual) {
    psz = kDUMMY;
  } else if (m_piSousRequete != nullptr) {
    psz = m_piSousRequete->vpszGetNomAlias(nRang);
  }
  STR_nCopy(pszSortie, kTAILLE_NOM, psz != nullptr ? psz : L"", -1);
}

bool CCorrecteurSqlQBEdit::bInsertDoitAvoirUneValeur(int nRang) const {
  if (m_piFichier == nullptr || nRang < 0 || nRang > 0xFFFF) return false;
  CTenu<IRubriqueGenerique> clRubrique(m_piFichier->piGetRubriqueRang(static_cast<u16>(nRang)));
  if (!clRubrique) return false;
  // Only key kinds 1 and 3 ask for a value, and types 24 and 38 are exempt. Sub-queries, DUAL and
  // bad ranks have answered false above.
  const u16 w = clRubrique->wGetGenreCle();
  const u32 e = clRubrique->eGetType();
  return (w == 1 || w == 3) && e != 24 && e != 38;
}

// ---- Items.

bool CCorrecteurSqlQBEdit::vbGetInfo(const wchar_t* pszTable, CTableauView*, const wchar_t* pszColonne,
                                     ICommandeForOp* piCommande, u32& eType, unsigned& nTaille, int* pnEntiere,
                                     int* pnDecimale, CXYString<wchar_t>&, CAny*, IEnumerationVM** ppiEnumeration,
                                     ICombinaisonVM** ppiCombinaison, signed char bEcriture, tagRECT stColonne) {
  // Cleared first, so that an unknown table or column answers true with type 0 and size 0.
  eType = 0;
  nTaille = 0;
  if (pnEntiere != nullptr) *pnEntiere = 0;
  if (pnDecimale != nullptr) *pnDecimale = 0;
  CTenu<IFichierGenerique> clFichier(__piGetFichier(pszTable));
  if (!clFichier) {
    if (m_bDual) {
      eType = 2;
      return true;
    }
    ICommandeForOp* piSous = piCommande != nullptr ? pclSRGetSousRequete(pszTable, piCommande) : nullptr;
    // A sub-query's column is typed by the select entry that produces it. This path returns before
    // the bEcriture test, which therefore concerns file columns only.
    if (CInfoSelect* pcl = _pclSRGetColonneSousRequete(piSous, pszColonne)) {
      eType = static_cast<u32>(pcl->eGetTypeQB(nullptr));
      nTaille = static_cast<unsigned>(pcl->nGetTaillePhysique(nullptr));
      int nEntiere = 0, nDecimale = 0;
      pcl->GetIntegerAndDecimalPart(nullptr, &nEntiere, &nDecimale);
      if (pnEntiere != nullptr) *pnEntiere = nEntiere;
      if (pnDecimale != nullptr) *pnDecimale = nDecimale;
      if (eType == 43 && ppiCombinaison != nullptr) *ppiCombinaison = pcl->vpiGetDescriptionCombinaison(nullptr);
      if (eType == 42 && ppiEnumeration != nullptr) *ppiEnumeration = pcl->vpiGetDescriptionEnumeration(nullptr);
    }
    return true;
  }
  CTenu<IRubriqueGenerique> clRubrique(clFichier->piGetRubrique(pszColonne));
  if (!clRubrique) return true;
  eType = clRubrique->eGetType();
  const bool bEtatOk = clRubrique->nGetEtat() == 0;
  // Descriptions come from the global analysis; with a plain one, or for a column not in state 0,
  // the two outputs stay untouched.
  if ((eType == 43 || eType == 42) && m_piAnalyseGlobale != nullptr && bEtatOk) {
    const long long llType = clRubrique->llGetIdentifiantType();
    if (eType == 43 && ppiCombinaison != nullptr) *ppiCombinaison = m_piAnalyseGlobale->piGetCombinaison(llType);
    if (eType == 42 && ppiEnumeration != nullptr) *ppiEnumeration = m_piAnalyseGlobale->piGetEnumeration(llType);
  }
  int nEntiere = 0, nDecimale = 0;
  if (eType == 41) {
    nEntiere = clRubrique->nGetNbChiffreEntier() & 0xFF;
    nDecimale = clRubrique->nGetNbChiffreDecimal() & 0xFF;
    if (pnEntiere != nullptr) *pnEntiere = nEntiere;
    if (pnDecimale != nullptr) *pnDecimale = nDecimale;
  }
  // Without the utility object the size stays 0. The digit sum is 0 except for type 41, where 10
  // and 2 digits give 12.
  if (IQBUtil* piUtil = CSQLManager::s_piGetQBUtil()) {
    nTaille = static_cast<unsigned>(piUtil->nQB6PhysicalItemSize(eType, clRubrique->wGetTaille(), nEntiere + nDecimale));
  }
  if (!bEcriture) return true;
  u8 b1 = 0, b2 = 0;
  // The two bytes are required by the call and not read afterwards. A column not in state 0 counts
  // as no timestamp.
  const bool bHorodatage = bEtatOk && clRubrique->bEstHorodatage(&b1, &b2);
  return _bCheckWritable(clRubrique->bEstCleComposee(), clRubrique->bEstCalculee(), bHorodatage, pszTable, pszColonne,
                         stColonne);
}

int CCorrecteurSqlQBEdit::nGetDimension(const wchar_t* pszTable, const wchar_t* pszColonne, ICommandeForOp*) const {
  return __tLitRubrique(pszTable, pszColonne, 1, [](IRubriqueGenerique* pi) { return static_cast<int>(pi->nGetDimension()); });
}

bool CCorrecteurSqlQBEdit::bEstCleComposee(const wchar_t* pszTable, const wchar_t* pszColonne) const {
  return __tLitRubrique(pszTable, pszColonne, false, [](IRubriqueGenerique* pi) { return pi->bEstCleComposee(); });
}

u16 CCorrecteurSqlQBEdit::wGetKeyType(const wchar_t* pszTable, const wchar_t* pszColonne) {
  return __tLitRubrique(pszTable, pszColonne, u16{0}, [](IRubriqueGenerique* pi) -> u16 {
    const u16 wGenre = pi->wGetGenreCle();
    // A column of kind 0 must stop here, because s_wTypeCle would still set 0x800 and make it look
    // like a key.
    if (wGenre == 0 || pi->nGetEtat() != 0) return 0;
    return s_wTypeCle(wGenre, pi->dwGetOptionsCle());
  });
}

}  // namespace vj
