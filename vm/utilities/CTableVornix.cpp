/*
 * Presents a table or repeater control as a grid of rows and columns whose cells are read as CAny
 * values. bInit comes first: it starts the object gateway, counts the rows and lists the columns.
 * A walk then runs from bInitParcours through bParcoursLigneSuivante to FinParcours, and the cell
 * methods answer for the row the walk stands on. That row may be the title, a data row or a total,
 * as told by m_nLigneCourante (m_nPosSelection when only selected rows are walked) and
 * m_bDansTotal. Most properties pass through gpIOBJGate; those of a repeater's attributes go
 * through IFenCommun.
 */
#include "vm/utilities/CTableVornix.h"

#include <algorithm>
#include <climits>
#include <cwchar>
#include <string>

#include "include/IChampTable.h"
#include "include/IColonneDeTable.h"
#include "include/IFenCommun.h"
#include "include/IObjetAPCodeOBJ.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/errors/ModuleInfo.h"
#include "util/platform/WinUtf8.h"
#include "util/strings/CTString.h"
#include "util/strings/CXYString.h"
#include "util/values/CDateTimeBase.h"
#include "util/values/CDureeBase.h"
#include "vm/utilities/DateHeureTexte.h"
#include "vm/utilities/PasserelleObjet.h"

namespace vj {

namespace {

constexpr int kPRODUIT_SANS_PASSERELLE = 30;
// __bLitDate cuts the displayed text at fixed offsets that follow this mask: day at 0, month at 3,
// year at 6, hour at 11, minute at 14, second at 17. Changing one means changing the other.
constexpr wchar_t kMASQUE_DATE[] = L"JJ/MM/AAAA HH:mm:SS";
constexpr wchar_t kMASQUE_DUREE[] = L"JHHMMSSLLL";
constexpr int kTYPE_DATE = 2;
constexpr unsigned kCALCUL_1 = 0x7FFF0002;
constexpr unsigned kCALCUL_2 = 0x7FFF0003;

void SetTexte(CAny* pcl, const wchar_t* psz) {
  const CXYString<wchar_t> cs(psz != nullptr ? psz : L"");
  pcl->__SetType(16);
  pcl->pclGetKind()->SetValue(&cs);
  pcl->SetFlags(0);
}

void SetTexteVideC(CAny* pcl) {
  pcl->__SetType(110);
  pcl->pclGetKind()->SetValue(L"", 0);
  pcl->SetFlags(0);
}

// The integer a value reads as (booleans and integers); false otherwise.
bool bEntier(const CAny& cl, int& n) {
  // On failure n keeps the value it had, so callers preset it to the answer they want by default.
  long long n64 = 0;
  if (cl.nGetINT_64(&n64) != 0) return false;
  n = static_cast<int>(n64);
  return true;
}

// The handle under which the gateway reaches an object; null.
void* hObjet(IObjetAPCode* pi) {
  if (pi == nullptr) return nullptr;
  IObjetAPCodeOBJ* piOBJ = pi->vpiGetObjetOBJ();
  if (piOBJ == nullptr) return nullptr;
  void* h = piOBJ->vpGetHandle();
  // The interface is given back before the handle is returned, so the handle carries no reference
  // of its own.
  piOBJ->vRelease();
  return h;
}

bool bLitPasserelle(IObjetAPCode* pi, int nPropriete, CAny* pclResultat, CXError* pclErreur) {
  // Without a gateway or a handle the read simply fails, and callers choose their own default.
  void* h = hObjet(pi);
  return gpIOBJGate != nullptr && h != nullptr && gpIOBJGate->vbGetPropriete(h, nPropriete, pclResultat, pclErreur);
}

// An 8-bit text read as UTF-8 becomes a Unicode string.
void DecodeUTF8(CAny* pcl) {
  const char* psz = nullptr;
  if (pcl->__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) return;
  // The decoded copy is complete before SetTexte overwrites the value that psz was obtained from.
  const std::wstring s = plateforme::swUTF8VersWide(psz);
  SetTexte(pcl, s.c_str());
}

// Reads n digits from nDebut; a character that is no digit gives -1. The end of the text stops the
// reading early, so a missing field gives 0 and callers check the length first.
int nChiffres(const std::wstring& s, std::size_t nDebut, std::size_t n) {
  int nValeur = 0;
  for (std::size_t i = nDebut; i < nDebut + n && i < s.size(); ++i) {
    if (s[i] < L'0' || s[i] > L'9') return -1;
    nValeur = nValeur * 10 + (s[i] - L'0');
  }
  return nValeur;
}

}  // namespace

// No reference is taken on the control, so it must outlive this object. Asking for the selection
// also switches the total rows off, whatever the total option says.
CTableVornix::CTableVornix(IObjetAPCode* piControle, unsigned int nOptions)
    : m_piControle(piControle),
      m_bToutesColonnes((nOptions & kOPT_TOUTES_COLONNES) != 0),
      m_bLigneTitre((nOptions & kOPT_SANS_TITRE) == 0),
      m_bLignesTotal((nOptions & (kOPT_SANS_TOTAL | kOPT_SELECTION)) == 0),
      m_bSelectionSeule((nOptions & kOPT_SELECTION) != 0),
      m_nGenre(piControle != nullptr ? piControle->vnGetTypeChamp() : 0),
      m_bOrdreAffichage((nOptions & kOPT_ORDRE_AFFICHAGE) != 0) {}

CTableVornix::CTableVornix(IObjetAPCode* piControle, bool bToutesColonnes, bool bLigneTitre, bool bLignesTotal)
    : m_piControle(piControle),
      m_bToutesColonnes(bToutesColonnes),
      m_bLigneTitre(bLigneTitre),
      m_bLignesTotal(bLignesTotal),
      m_nGenre(piControle != nullptr ? piControle->vnGetTypeChamp() : 0) {}

CTableVornix::CTableVornix() = default;

CTableVornix::~CTableVornix() {
  if (m_bPasserelleDemarree && gpIOBJGate != nullptr) OBJ_Term();
}

bool CTableVornix::__bTable() const noexcept {
  return m_nGenre == 9 || m_nGenre == 19 || m_nGenre == 35 || m_nGenre == 102;
}

// Kind 102 is missing here although __bTable accepts it: it has columns to list, but no total
// cells to fetch.
bool CTableVornix::__bAvecTotal() const noexcept { return m_nGenre == 9 || m_nGenre == 19 || m_nGenre == 35; }

bool CTableVornix::_bEstZoneRepetee() const { return m_nGenre == 11 || m_nGenre == 30 || m_nGenre == 77; }

// The title row takes position 0 of the walk, counted in the selection or in the table according
// to the mode.
bool CTableVornix::__bLigneTitreCourante() const noexcept {
  return m_bLigneTitre && (m_bSelectionSeule ? m_nPosSelection == 0 : m_nLigneCourante == 0);
}

IFenCommun* CTableVornix::__piFen() const { return _pIGetFenCommun_NOREF(m_piControle); }

IChampTable* CTableVornix::__piTable() const {
  IFenCommun* piFen = __piFen();
  if (piFen == nullptr) return nullptr;
  IChampTable* pi = piFen->vpiGetChampTable();
  if (pi != nullptr) pi->vRelease();  // valid while the control lives
  return pi;
}

bool CTableVornix::bInit(ILibShop* piShop, CXError* pclErreur) {
  if (CInformationDLL::ms_nCodeProduitExecution != kPRODUIT_SANS_PASSERELLE) {
    if (!OBJ_bInit(piShop, pclErreur)) return false;
    // Noted before the rows are counted, so that the destructor calls OBJ_Term even when the rest
    // of the initialisation fails.
    m_bPasserelleDemarree = true;
  }
  if (!__bCompteLignes(pclErreur)) return false;
  __ListeColonnes(pclErreur);
  return true;
}

// Data rows are counted in one of three ways: by asking for selected rows until -1, by the row
// count property when the table is absent or vnConnaissanceLignes does not answer 1, or else by
// moving the cursor through the whole table. Title and total rows are added last.
bool CTableVornix::__bCompteLignes(CXError* pclErreur) {
  if (m_piControle == nullptr) return false;
  IChampTable* piTable = __piTable();
  m_tabSelection.SupprimeToutEtLibere();
  if (m_bSelectionSeule) {
    if (piTable == nullptr) return false;
    for (int k = 0; k < INT_MAX; ++k) {
      const int nLigne = piTable->vnGetLigneSelectionnee(k);
      if (nLigne == -1) break;
      if (!m_tabSelection.Ajoute(nLigne)) return false;
    }
    m_nNbLigneDonnees = m_tabSelection.nGetNbElement();
  } else if (piTable == nullptr || piTable->vnConnaissanceLignes() != 1) {
    CAny cl;
    int n = 0;
    if (!bGetPropertyEx(m_piControle, PROP_NB_LIGNE, &cl, pclErreur, -1) || !bEntier(cl, n)) return false;
    m_nNbLigneDonnees = n > 0 ? n : 0;
    // A table known to be empty by its property shows no totals. One found empty by the cursor
    // keeps them, and bParcoursLigneSuivante handles that case.
    if (m_nNbLigneDonnees == 0) m_bLignesTotal = false;
  } else {
    int n = 0;
    if (piTable->vbCurseurLigne(IChampTable::CURSEUR_PREMIER)) {
      ++n;
      while (n < INT_MAX && piTable->vbCurseurLigne(IChampTable::CURSEUR_SUIVANT)) ++n;
    }
    // The scan borrowed the table's cursor, so it is ended here, even when there was no first row.
    piTable->vbCurseurLigne(IChampTable::CURSEUR_FIN);
    m_nNbLigneDonnees = n;
  }
  m_nNbLigne = m_nNbLigneDonnees + (m_bLigneTitre ? 1 : 0);
  if (m_bLignesTotal && !_bEstZoneRepetee() && piTable != nullptr) m_nNbLigne += piTable->vnGetNbLigneTotal();
  return true;
}

// nColonne is the control's own column number, not a position among the listed columns. A missing
// column or an unreadable property counts as visible; only a value of 0 hides it.
bool CTableVornix::bIsColumnVisible(int nColonne, CXError* pclErreur) {
  IObjetAPCode* pi = piGetColonneDirect(nColonne);
  if (pi == nullptr) return true;
  CAny cl;
  bool bVisible = true;
  if (bLitPasserelle(pi, PROP_VISIBLE, &cl, pclErreur)) {
    int n = 1;
    if (bEntier(cl, n) && n == 0) bVisible = false;
  }
  pi->vRelease();
  return bVisible;
}

// Fills the map from listed position to control column. With 4 columns of which column 1 is
// hidden, m_tabColonnes holds 0, 2, 3, so position 1 means column 2. For attributes, and for all
// columns in their natural order, only the count is set and piGetColonne uses the position
// directly.
void CTableVornix::__ListeColonnes(CXError* pclErreur) {
  m_tabColonnes.SupprimeToutEtLibere();
  m_nNbColonne = 0;
  IFenCommun* piFen = __piFen();
  if (piFen == nullptr) return;
  if (m_nGenre == kGENRE_ZONE_REPETEE_ATTRIBUTS) {
    m_nNbColonne = piFen->vnGetNbAttribut();
    return;
  }
  if (!__bTable()) return;
  const int nTotal = piFen->vnGetNbColonne();
  if (m_bToutesColonnes && !m_bOrdreAffichage) {
    m_nNbColonne = nTotal;
    return;
  }
  for (int i = 0; i < nTotal; ++i) {
    const int nColonne = m_bOrdreAffichage ? piFen->vnGetColonneAffichage(i) : i;
    if (!m_bToutesColonnes && !bIsColumnVisible(nColonne, pclErreur)) continue;
    if (!m_tabColonnes.Ajoute(nColonne)) break;
  }
  m_nNbColonne = m_tabColonnes.nGetNbElement();
}

int CTableVornix::nNombreColonne(CXError*) const { return m_nNbColonne; }

IObjetAPCode* CTableVornix::piGetColonneDirect(int nColonne) {
  IFenCommun* piFen = __piFen();
  if (piFen == nullptr) return nullptr;
  if (m_nGenre == kGENRE_ZONE_REPETEE_ATTRIBUTS) return piFen->vpiGetAttribut(nColonne);
  return piFen->vpiGetColonne(nColonne);
}

IObjetAPCode* CTableVornix::piGetColonne(int nColonne, CXError*) {
  if (m_nGenre == kGENRE_ZONE_REPETEE_ATTRIBUTS || (m_bToutesColonnes && !m_bOrdreAffichage))
    return piGetColonneDirect(nColonne);
  if (nColonne >= 0 && nColonne < m_tabColonnes.nGetNbElement()) return piGetColonneDirect(m_tabColonnes[nColonne]);
  // A position outside the list gives column 0, not null, so a loop over columns must be bounded
  // by nNombreColonne. A column returned holds a reference that the caller releases.
  return piGetColonneDirect(0);
}

// ---- Walks ------------------------------------------------------------------------------------------------

bool CTableVornix::bInitParcours(bool bVideAccepte) {
  if (m_nNbLigne < 1) return false;
  m_bDansTotal = false;
  if (m_bSelectionSeule) {
    m_nPosSelection = 0;
    if (m_tabSelection.nGetNbElement() == 0) return false;
    // Selected rows are reached by number, so the table's cursor is not moved and m_nPremiereLigne
    // plays no part.
    m_nLigneSelCourante = m_tabSelection[0];
    m_nLigneCourante = 0;
    m_bParcoursActif = true;
    return true;
  }
  IChampTable* piTable = __piTable();
  if (piTable != nullptr) {
    // The cursor goes to the first data row even when the title row comes first;
    // bParcoursLigneSuivante relies on it. bVideAccepte lets a table without data rows start, for
    // its title or totals.
    if (!piTable->vbCurseurLigne(IChampTable::CURSEUR_PREMIER) && !bVideAccepte) return false;
    // The cursor only steps one row at a time, so the first rows are passed over one by one.
    // m_nLigneCourante still starts at 0: it counts rows of the walk, not of the table.
    for (int i = 0; i < m_nPremiereLigne; ++i) {
      if (!piTable->vbCurseurLigne(IChampTable::CURSEUR_SUIVANT)) return false;
    }
  }
  m_nLigneCourante = 0;
  m_bParcoursActif = true;
  return true;
}

bool CTableVornix::bParcoursLigneSuivante() {
  if (m_bSelectionSeule) {
    if (m_nPosSelection >= m_nNbLigne - 1) return false;
    ++m_nPosSelection;
    // With a title, position p shows selected row p - 1. For a selection of rows 4 and 7, position
    // 0 is the title, 1 is row 4 and 2 is row 7; the next call gives false.
    const int nIndice = m_bLigneTitre ? m_nPosSelection - 1 : m_nPosSelection;
    if (nIndice < 0 || nIndice >= m_tabSelection.nGetNbElement()) return false;
    m_nLigneSelCourante = m_tabSelection[nIndice];
    return true;
  }
  IChampTable* piTable = __piTable();
  if (m_bLigneTitre && m_nLigneCourante == 0) {
    // The cursor already stands on the first data row.
    m_nLigneCourante = 1;
    // There is no data row to stand on, so leaving the title leads straight to the first total.
    if (m_bLignesTotal && m_nNbLigneDonnees == 0) {
      m_bDansTotal = true;
      if (piTable != nullptr) piTable->vbCurseurLigne(IChampTable::CURSEUR_TOTAL_SUIVANT);
    }
    return true;
  }
  if (m_nLigneCourante >= m_nNbLigne) return false;
  ++m_nLigneCourante;
  // Once in the totals the walk stays there: the cursor is asked for the next total and no longer
  // for data rows.
  if (m_bDansTotal) return piTable != nullptr && piTable->vbCurseurLigne(IChampTable::CURSEUR_TOTAL_SUIVANT);
  if (piTable == nullptr || !piTable->vbCurseurLigne(IChampTable::CURSEUR_SUIVANT)) {
    if (!m_bLignesTotal || piTable == nullptr) {
      // Without a table interface there is no cursor to tell the end, so the row count alone
      // bounds the walk.
      if (piTable == nullptr) return m_nLigneCourante < m_nNbLigne;
      return false;
    }
    // The data rows have run out. The flag is set before the cursor moves, because the cell
    // methods use it to tell a total from a data row.
    m_bDansTotal = true;
    return piTable->vbCurseurLigne(IChampTable::CURSEUR_TOTAL_SUIVANT);
  }
  return true;
}

bool CTableVornix::bParcoursLignePrecedente() {
  if (m_bSelectionSeule) {
    if (m_nPosSelection <= 0) return false;
    --m_nPosSelection;
    const int nIndice = m_bLigneTitre ? m_nPosSelection - 1 : m_nPosSelection;
    // Back on the title row nIndice is -1, and m_nLigneSelCourante keeps the first selected row.
    if (nIndice >= 0 && nIndice < m_tabSelection.nGetNbElement()) m_nLigneSelCourante = m_tabSelection[nIndice];
    return true;
  }
  if (m_nLigneCourante <= 0) return false;
  --m_nLigneCourante;
  IChampTable* piTable = __piTable();
  return piTable == nullptr || piTable->vbCurseurLigne(IChampTable::CURSEUR_PRECEDENT);
}

void CTableVornix::FinParcours() {
  // A walk over the selection did not move the cursor, so it has nothing to end.
  if (!m_bSelectionSeule) {
    if (IChampTable* piTable = __piTable()) piTable->vbCurseurLigne(IChampTable::CURSEUR_FIN);
  }
  m_bParcoursActif = false;
}

int CTableVornix::nLigneCourante() const {
  if (!m_bParcoursActif) return 0;
  return m_bSelectionSeule ? m_nPosSelection : m_nLigneCourante;
}

void CTableVornix::ForceLigneCourante() {
  if (IFenCommun* piFen = __piFen()) piFen->vForceLigneCourante(m_bSelectionSeule ? m_nLigneSelCourante : m_nLigneCourante);
}

void CTableVornix::FinForceLigneCourante() {
  if (IFenCommun* piFen = __piFen()) piFen->vForceLigneCourante(-1);
}

// In selection mode nLigne is a row of the control, not a position in the selection. The field is
// stored before ForceLigneCourante, which reads it; without bForce an earlier forcing is lifted
// first.
void CTableVornix::SetLigneCourante(int nLigne, bool bForce) {
  if (!bForce) FinForceLigneCourante();
  if (m_bSelectionSeule) m_nLigneSelCourante = nLigne;
  else m_nLigneCourante = nLigne;
  if (bForce) ForceLigneCourante();
}

void CTableVornix::SetNumLigne(int nLigne, bool bForce) { SetLigneCourante(nLigne, bForce); }

bool CTableVornix::bIsLigneCouranteVisible(CXError* pclErreur) {
  IObjetAPCodeOBJ* piOBJ = m_piControle != nullptr ? m_piControle->vpiGetObjetOBJ() : nullptr;
  if (piOBJ == nullptr) return false;
  // Rows are numbered from 1 here. A selected row counts from 0 and gains 1; with a title the
  // first data row already stands at position 1, and without one position 0 becomes 1.
  const int nLigne = m_bSelectionSeule ? m_nLigneSelCourante + 1 : (m_bLigneTitre ? m_nLigneCourante : m_nLigneCourante + 1);
  IObjetAPCode* piLigne = piOBJ->vpiGetObjetLigne(nLigne, pclErreur);
  piOBJ->vRelease();
  if (piLigne == nullptr) return false;
  CAny cl;
  bool bVisible = true;
  int n = 1;
  if (bLitPasserelle(piLigne, PROP_VISIBLE, &cl, pclErreur) && bEntier(cl, n) && n == 0) bVisible = false;
  piLigne->vRelease();
  return bVisible;
}

// Sets how many data rows bInitParcours passes over, so it must be called before the walk starts.
// The row count is left as it is.
bool CTableVornix::bSetPremiereLigne(int n) {
  if (n > m_nNbLigne) return false;
  m_nPremiereLigne = n;
  return true;
}

void CTableVornix::Tronque(int n) {
  if (n < m_nNbLigne) m_nNbLigne = n;
}

void CTableVornix::ForceNombreLigneAExporter(int n) { m_nNbLigne = n; }

void CTableVornix::SetNombreLigneAExporter(int n) {
  if (m_nNbLigne <= n) return;
  // n counts data rows only; title and totals come on top. With a title, 100 data rows and 1
  // total, m_nNbLigne is 102, and n = 10 brings it to 12.
  m_nNbLigne = n + (m_bLigneTitre ? 1 : 0) + (m_bLignesTotal ? nGetNbLigneOperationAutomatique() : 0);
}

// Puts the selected rows in table order instead of the order the control gave them. Call it before
// bInitParcours, which copies the first entry into m_nLigneSelCourante.
void CTableVornix::TrieParIndice() {
  i32* p = m_tabSelection.pGetData();
  if (p != nullptr) std::sort(p, p + m_tabSelection.nGetNbElement());
}

int CTableVornix::nGetNbLigneOperationAutomatique() {
  IChampTable* piTable = __piTable();
  return piTable != nullptr && !_bEstZoneRepetee() ? piTable->vnGetNbLigneTotal() : 0;
}

int CTableVornix::nGetProfondeurFromLigne(int nLigne) {
  IChampTable* piTable = m_nGenre == 35 ? __piTable() : nullptr;
  return piTable != nullptr ? piTable->vnGetProfondeur(nLigne) : 0;
}

int CTableVornix::nGetNumColonneHierarchique() {
  IChampTable* piTable = m_nGenre == 35 ? __piTable() : nullptr;
  return piTable != nullptr ? piTable->vnGetNumColonneHierarchique() : -1;
}

// ---- Properties and cells ------------------------------------------------------------------------------------

bool CTableVornix::bGetPropertyEx(IObjetAPCode* piObjet, int nPropriete, CAny* pclResultat, CXError* pclErreur,
                                  int nIndice) {
  if (piObjet == nullptr || pclResultat == nullptr) return false;
  // A repeater's attribute is read through the window interface, by index, or by name when nIndice
  // is negative. The control itself, and table columns, go through the gateway.
  if (_bEstZoneRepetee() && piObjet != m_piControle) {
    IFenCommun* piFen = __piFen();
    if (piFen == nullptr) return false;
    // The attribute read takes no row, so the selected one is forced first. It stays forced on
    // return, until FinForceLigneCourante.
    if (m_bSelectionSeule) ForceLigneCourante();
    return piFen->vbGetProprieteAttribut(nIndice, nIndice < 0 ? piObjet->vpszGetNom() : nullptr, nPropriete,
                                         pclResultat, pclErreur);
  }
  return bLitPasserelle(piObjet, nPropriete, pclResultat, pclErreur);
}

bool CTableVornix::bGetProperty(IObjetAPCode* piObjet, int nPropriete, CAny* pclResultat, CXError* pclErreur) {
  return bGetPropertyEx(piObjet, nPropriete, pclResultat, pclErreur, -1);
}

// A failed read and a value of 0 give the same answer, 0; use bGetPropertyEx where the difference
// matters.
int CTableVornix::nGetPropertyEx(IObjetAPCode* piObjet, int nPropriete, CXError* pclErreur, int nIndice) {
  CAny cl;
  int n = 0;
  if (!bGetPropertyEx(piObjet, nPropriete, &cl, pclErreur, nIndice) || !bEntier(cl, n)) return 0;
  return n;
}

bool CTableVornix::__bSetPropriete(IObjetAPCode* piObjet, int nPropriete, const CAny& clValeur, CXError* pclErreur) {
  void* h = hObjet(piObjet);
  return gpIOBJGate != nullptr && h != nullptr && gpIOBJGate->vbSetPropriete(h, nPropriete, &clValeur, pclErreur);
}

bool CTableVornix::__bColonneUTF8(IObjetAPCode* piColonne, CXError* pclErreur) {
  CAny cl;
  int n = 0;
  if (!bGetProperty(piColonne, PROP_UTF8, &cl, pclErreur) && !bLitPasserelle(piColonne, PROP_UTF8, &cl, pclErreur))
    return false;
  return bEntier(cl, n) && n != 0;
}

// Gets a date by lending the column a fixed mask, reading the cell's displayed text and cutting it
// into numbers. "05/03/2024 14:07:09" gives year 2024, month 3, day 5 and 14:07:09; a text of 18
// characters or fewer is read as midnight.
bool CTableVornix::__bLitDate(IObjetAPCode* piCellule, IObjetAPCode* piColonne, CAny* pclResultat,
                              CXError* pclErreur) {
  CAny clMasque;
  if (!bLitPasserelle(piColonne, PROP_MASQUE, &clMasque, pclErreur)) return false;
  CAny clNouveau;
  SetTexte(&clNouveau, kMASQUE_DATE);
  if (!__bSetPropriete(piColonne, PROP_MASQUE, clNouveau, pclErreur)) return false;
  CAny clTexte;
  const bool bLu = bLitPasserelle(piCellule, PROP_TEXTE_AFFICHE, &clTexte, pclErreur);
  // The mask is restored before bLu is looked at, so a failed read still gives the column its own
  // mask back.
  if (!__bSetPropriete(piColonne, PROP_MASQUE, clMasque, pclErreur) || !bLu) return false;
  const wchar_t* psz = nullptr;
  if (clTexte.__nCastToString(&psz, nullptr) >= 100 || psz == nullptr) return false;
  const std::wstring s(psz);
  if (s.size() < 10) return false;
  const int nAnnee = nChiffres(s, 6, 4);
  int nJour = nChiffres(s, 0, 2);
  int nMois = nChiffres(s, 3, 2);
  int nHeure = 0, nMinute = 0, nSeconde = 0;
  if (s.size() > 18) {
    nHeure = nChiffres(s, 11, 2);
    nMinute = nChiffres(s, 14, 2);
    nSeconde = nChiffres(s, 17, 2);
  }
  // nChiffres gives -1 for a blank or a letter, so a date left empty is refused here.
  if (nAnnee <= 0 || nJour < 0 || nMois < 0 || nHeure < 0 || nMinute < 0 || nSeconde < 0) return false;
  // Incomplete dates are rounded to their start: 00/00/2024 becomes 1 January 2024 and 00/03/2024
  // becomes 1 March. A day without a month is refused.
  if (nMois == 0 && nJour != 0) return false;
  if (nMois == 0) nMois = 1;
  if (nJour == 0) nJour = 1;
  CDateTimeBase clDate;
  clDate.Set(nAnnee, nMois, nJour, nHeure, nMinute, nSeconde, 0);
  pclResultat->__SetType(26);
  pclResultat->pclGetKind()->SetValue(&clDate);
  pclResultat->SetFlags(0);
  return true;
}

bool CTableVornix::bDonneValeurCelluleLigneCourante(int nColonne, unsigned int nOptions, CAny* pclResultat,
                                                    CXError* pclErreur, IInfoLangue* piLangue) {
  IObjetAPCode* piColonne = piGetColonne(nColonne, pclErreur);
  if (piColonne == nullptr) return false;
  const bool b = bDonneValeurCelluleLigneCourante(piColonne, nColonne, nOptions, pclResultat, pclErreur, piLangue);
  piColonne->vRelease();
  return b;
}

// The first case that applies answers: title, total label, displayed text, then value with its
// conversions. piColonne is what gets read, while nColonne only serves to recognise the first
// column, so the two must agree.
bool CTableVornix::bDonneValeurCelluleLigneCourante(IObjetAPCode* piColonne, int nColonne, unsigned int nOptions,
                                                    CAny* pclResultat, CXError* pclErreur, IInfoLangue*) {
  if (piColonne == nullptr || pclResultat == nullptr) return false;
  IColonneDeTable* piCol = _pIGetColonneDeTable_NOREF(piColonne);
  // 1. The title row.
  if (__bLigneTitreCourante()) {
    const wchar_t* psz = nullptr;
    if (!_bEstZoneRepetee()) {
      psz = piCol != nullptr ? piCol->vpszGetTitre() : nullptr;
    } else {
      psz = piColonne->vpszGetNom();
    }
    SetTexte(pclResultat, psz);
    return true;
  }
  // 2. The label of a total row in the first column of a kind-9 table.
  if (m_nGenre == 9 && nColonne == 0 && m_bDansTotal && piCol != nullptr && !piCol->vbOperationAutomatique(0) &&
      !piCol->vbOperationAutomatique(1) && !piCol->vbOperationAutomatique(2)) {
    // The column has none of the three operations, so the label hides no computed result.
    IChampTable* piTable = __piTable();
    SetTexte(pclResultat, piTable != nullptr ? piTable->vpszGetLibelleCalculCourant() : L"");
    return true;
  }
  // 3. The cell.
  IObjetAPCode* piCellule = piColonne;
  bool bCelluleTenue = false;
  if (m_bSelectionSeule) {
    // Outside the selection the column object itself stands for the cell of the cursor's row. A
    // selected row has no cursor, so its cell is fetched by number, counted from 1, and must be
    // released.
    piCellule = piCol != nullptr ? piCol->vpiGetCellule(m_nLigneSelCourante + 1, pclErreur) : nullptr;
    if (piCellule == nullptr) return false;
    bCelluleTenue = true;
  }
  // Releases the fetched cell on each of the returns below. The column belongs to the caller and
  // is left alone.
  struct Rend {
    IObjetAPCode* pi;
    bool b;
    ~Rend() {
      if (b) pi->vRelease();
    }
  } rend{piCellule, bCelluleTenue};
  auto LitPropre = [&](int nPropriete, CAny* pcl) {
    // For a repeater the attribute read comes first and the gateway is the fallback.
    return bGetProperty(piCellule, nPropriete, pcl, pclErreur) || bLitPasserelle(piCellule, nPropriete, pcl, pclErreur);
  };
  const auto bTexte8 = [](u16 n) { return n == 18 || n == 19; };
  // 4. The displayed text only.
  if ((nOptions & kCEL_AFFICHE) != 0) {
    const bool b = bLitPasserelle(piCellule, PROP_TEXTE_AFFICHE, pclResultat, pclErreur);
    if (b && (nOptions & kCEL_UTF8) != 0 && bTexte8(pclResultat->nGetTypeCode()) &&
        __bColonneUTF8(piColonne, pclErreur))
      DecodeUTF8(pclResultat);
    return b;
  }
  // 5. The value or the displayed text by the display kind.
  CAny clGenre;
  int nAffichage = 0;
  if (!LitPropre(PROP_TYPE_AFFICHAGE, &clGenre) || !bEntier(clGenre, nAffichage)) return false;
  // Kinds 10001, 10002 and 20001 give the displayed text whatever the options. Kinds 20002 and
  // 20003 do so only without kCEL_VALEUR, and other kinds give the value.
  const bool bAffiche = nAffichage == 10001 || nAffichage == 10002 || nAffichage == 20001 ||
                        ((nAffichage == 20002 || nAffichage == 20003) && (nOptions & kCEL_VALEUR) == 0);
  if (bAffiche ? !LitPropre(PROP_TEXTE_AFFICHE, pclResultat)
               : !bLitPasserelle(piCellule, PROP_VALEUR, pclResultat, pclErreur))
    return false;
  // A caller that did not ask for kCEL_BINAIRE gets an empty text in place of a value of type 28,
  // and the call still succeeds.
  if (pclResultat->nGetTypeCode() == 28 && (nOptions & kCEL_BINAIRE) == 0) SetTexteVideC(pclResultat);
  // 6. Dates as date-times.
  if ((nOptions & kCEL_DATEHEURE) != 0) {
    CAny clType;
    int nType = 0;
    const bool bLu = bLitPasserelle(piColonne, PROP_TYPE_DONNEE, &clType, pclErreur);
    // A column whose data type cannot be read is taken as no date, so the error must not reach the
    // caller, who gets the value already read.
    if (!bLu && pclErreur != nullptr) pclErreur->RAZ();  // no date
    const bool bDate = bLu && bEntier(clType, nType) && nType == kTYPE_DATE;
    // An empty or unreadable date becomes an empty text, not the value read in step 5, so the
    // caller sees either a date-time or nothing.
    if (bDate && !__bLitDate(piCellule, piColonne, pclResultat, pclErreur)) SetTexteVideC(pclResultat);
  }
  // 7. Durations.
  if (nAffichage == 20006) {
    const u16 nType = pclResultat->nGetTypeCode();
    const bool bTexte = (nType >= 16 && nType <= 23) || nType == 81 || nType == 110 || nType == 134;
    // Texts are parsed with the duration mask; values of other types are cast. Parsing ends before
    // __SetType changes the value, since psz was obtained from it. A text that cannot be read
    // leaves clDuree as it was constructed.
    if (bTexte) {
      const wchar_t* psz = nullptr;
      CDureeBase clDuree;
      if (pclResultat->__nCastToString(&psz, nullptr) < 100 && psz != nullptr)
        nChaineVersDuree(&clDuree, psz, kMASQUE_DUREE);
      pclResultat->__SetType(27);
      pclResultat->pclGetKind()->SetValue(&clDuree);
      pclResultat->SetFlags(0);
    } else {
      pclResultat->__nCastTo(27, nullptr, 0);
    }
  }
  // 8. UTF-8 texts.
  if ((nOptions & kCEL_UTF8) != 0) {
    // The type is read again because the steps above may have turned the text into a date-time or
    // a duration, which must not be decoded.
    const u16 nType = pclResultat->nGetTypeCode();
    if (((nType >= 17 && nType <= 19) || (nType >= 21 && nType <= 23) || nType == 134) &&
        __bColonneUTF8(piColonne, pclErreur))
      DecodeUTF8(pclResultat);
  }
  return true;
}

// A non-null result holds a reference that the caller releases. That is why the title row, which
// has no cell, returns the column with one reference more.
IObjetAPCode* CTableVornix::piGetCelluleLigneCourante(IObjetAPCode* piColonne, CXError* pclErreur) {
  if (piColonne == nullptr) return nullptr;
  if (__bLigneTitreCourante()) {
    piColonne->vAddRef();
    return piColonne;
  }
  IColonneDeTable* piCol = _pIGetColonneDeTable_NOREF(piColonne);
  if (piCol == nullptr) return nullptr;
  if (m_bDansTotal && __bAvecTotal()) {
    IChampTable* piTable = __piTable();
    // A total row has its own number, given by the table; the walk's position does not lead to it.
    return piTable != nullptr ? piCol->vpiGetCellule(piTable->vnGetLigneCalculCourante(), pclErreur) : nullptr;
  }
  const int nLigne = m_bSelectionSeule ? m_nLigneSelCourante + 1 : (m_bLigneTitre ? m_nLigneCourante : m_nLigneCourante + 1);
  return piCol->vpiGetCellule(nLigne, pclErreur);
}

IObjetAPCode* CTableVornix::piGetCelluleLigneCourante(int nColonne, CXError* pclErreur) {
  IObjetAPCode* piColonne = piGetColonne(nColonne, pclErreur);
  if (piColonne == nullptr) return nullptr;
  IObjetAPCode* pi = piGetCelluleLigneCourante(piColonne, pclErreur);
  // The cell holds its own reference, so the column can be given back first.
  piColonne->vRelease();
  return pi;
}

// ---- Other answers ---------------------------------------------------------------------------------------------

void CTableVornix::GetTitreColonne(int nColonne, CTString* pclTitre) {
  if (pclTitre == nullptr) return;
  IObjetAPCode* pi = piGetColonne(nColonne, nullptr);
  if (pi == nullptr) {
    *pclTitre = L"";
    return;
  }
  if (!_bEstZoneRepetee()) {
    CAny cl;
    const wchar_t* psz = nullptr;
    // Casts answer 100 or more on failure; the title is then left empty.
    if (bLitPasserelle(pi, PROP_TITRE, &cl, nullptr) && cl.__nCastToString(&psz, nullptr) < 100 && psz != nullptr)
      *pclTitre = psz;
    else
      *pclTitre = L"";
  } else {
    *pclTitre = pi->vpszGetNom();
  }
  pi->vRelease();
}

const wchar_t* CTableVornix::pszGetNomColonne(int nColonne) {
  IObjetAPCode* pi = piGetColonne(nColonne, nullptr);
  if (pi == nullptr) return nullptr;
  const wchar_t* psz = pi->vpszGetNom();  // the column lives with the control
  pi->vRelease();
  return psz;
}

// The number comes straight from the window interface and is not translated through m_tabColonnes,
// so with hidden or reordered columns it is not a position for piGetColonne.
int CTableVornix::nDonneNumCellFromName(const CTString& clNom) {
  IFenCommun* piFen = __piFen();
  return piFen != nullptr ? piFen->vnGetNumColonne(clNom.pszGet()) : -1;
}

bool CTableVornix::bEstRelieChamp(int nColonne, CXError*) {
  // Only attribute repeaters can have a column without a field behind it; other kinds answer true
  // without a check.
  if (m_nGenre != kGENRE_ZONE_REPETEE_ATTRIBUTS) return true;
  int nPropriete = 0;
  const wchar_t* psz = pszGetChampAssocieAttributZR(nColonne, nPropriete);
  return psz != nullptr && psz[0] != 0;
}

const wchar_t* CTableVornix::pszGetChampAssocieAttributZR(int nColonne, int& nPropriete) {
  if (m_nGenre != kGENRE_ZONE_REPETEE_ATTRIBUTS) return nullptr;
  IFenCommun* piFen = __piFen();
  return piFen != nullptr ? piFen->vpszGetChampAssocie(nColonne, nPropriete) : nullptr;
}

bool CTableVornix::bGetOperationAutomatique(IObjetAPCode* piColonne, int nOperation) {
  if (_bEstZoneRepetee()) return false;
  IColonneDeTable* pi = _pIGetColonneDeTable_NOREF(piColonne);
  return pi != nullptr && pi->vbOperationAutomatique(nOperation);
}

void* CTableVornix::piGetGestionEuro(IObjetAPCode*) { return nullptr; }

// Answers 1 or 2 for the two calculations known here, and 0 for another one or when the walk is
// not on a total row.
int CTableVornix::eGetTypeCalculAutomatiqueLigneCourante(CXError*) {
  if (!m_bDansTotal || !__bAvecTotal()) return 0;
  IChampTable* piTable = __piTable();
  if (piTable == nullptr) return 0;
  const unsigned n = piTable->vnGetTypeCalculCourant();
  return n == kCALCUL_1 ? 1 : n == kCALCUL_2 ? 2 : 0;
}

unsigned int CTableVornix::dwGetCodePage() {
  if (!_bEstZoneRepetee()) {
    // The table's own code page comes first; the window's serves for repeaters and for controls
    // without a table interface.
    if (IChampTable* piTable = __piTable()) return piTable->vdwGetCodePage();
  }
  IFenCommun* piFen = __piFen();
  return piFen != nullptr ? piFen->vdwGetCodePage() : 0;
}

bool CTableVornix::bGetNomCompletTable(CTString* pclNom) {
  CAny cl;
  const wchar_t* psz = nullptr;
  // An empty name counts as no name. pclNom may be null when the caller only wants to know whether
  // there is one.
  if (!bLitPasserelle(m_piControle, PROP_NOM_COMPLET, &cl, nullptr) || cl.__nCastToString(&psz, nullptr) >= 100 ||
      psz == nullptr || psz[0] == 0)
    return false;
  if (pclNom != nullptr) *pclNom = psz;
  return true;
}

IObjetAPCode* CTableVornix::piGetObjetAPCode() {
  // The reference added here belongs to the caller, who must release it.
  if (m_piControle != nullptr) m_piControle->vAddRef();
  return m_piControle;
}

}  // namespace vj
