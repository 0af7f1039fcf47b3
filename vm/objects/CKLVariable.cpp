/*
 * Presents a machine value to components as a reference-counted view. Most calls forward to the
 * object behind the view and answer a neutral value once that link is cut. Array changes go
 * through one common routine that takes and gives back access to the array, under the machine
 * passed by the caller if there is one. Member names are a snapshot: nGetNbMembre builds the table
 * and pszGetNomMembre reads it, so the count has to be asked first.
 */
#include "vm/objects/CKLVariable.h"

#include <atomic>
#include <cstring>
#include <cwchar>
#include <new>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/classes/CClassElem.h"
#include "vm/classes/CKLClass.h"
#include "vm/classes/CKLCommunClass.h"
#include "vm/objects/CGeneriqueObjet.h"
#include "vm/objects/CObjetStructureDynamique.h"
#include "vm/objects/CTNomStandard.h"
#include "vm/types/CTypeCommun.h"

namespace vj {

namespace {

enum EModification : int { SUPPRIME_TOUT, SUPPRIME_LIGNES, REDIMENSIONNE_1, REDIMENSIONNE_2, REDIMENSIONNE_2_COLONNES };

constexpr u16 kTYPE_TABLEAU = 34;
// Members whose flags carry this bit are not listed to components (the
// class's global members).
constexpr u8 kMEMBRE_EXCLU = 0x40;
constexpr unsigned int kERREUR_MEMBRE_INCONNU = 2405;

// Only the low byte counts, so flags in the high byte do not matter: 0x0101 is tested as 1 and
// accepted, 0x1024 as 36 and refused.
bool bElementSimple(u16 wType) {
  const int n = wType & 0xFF;
  return (n >= 1 && n <= 31) || n == 73 || n == 81 || n == 110 || n == 128 || n == 129 || n == 134;
}

// Unlike the simple types, the whole word must match here, so a structure type with another high
// byte is not recognised.
bool bElementStructure(u16 wType) {
  return wType == 36 || wType == 37 || wType == 0x1024 || wType == 0x1025 || wType == 0x4025;
}

// The cast is unchecked: an IVM given to the view must really be a CVM.
CVM* pclVM(IVM* piVM) { return piVM != nullptr ? static_cast<CVM*>(piVM) : nullptr; }

}  // namespace

// ---- Count ----------------------------------------------------------------------------------------------------

int CKLVariable::AddRef() { return std::atomic_ref<i32>(m_nRef).fetch_add(1, std::memory_order_relaxed) + 1; }

// Drops one reference and, on the first call for an owning view, the view's reference on its
// object too. With a count of 1, the guard makes it 2. If the object's end releases the view in
// turn, that inner call goes to 3 and back to 1, so it deletes nothing; the outer call then
// reaches -1 and deletes. Without the inner call the result is 0. Both cases are why the test is
// "<= 0" and why the returned count can be negative.
int CKLVariable::Release() {
  // One count more while the object's reference goes: the object's end
  // releases the view it keeps, which must not end the view under us.
  std::atomic_ref<i32>(m_nRef).fetch_add(1, std::memory_order_relaxed);
  if (m_bProprietaire && m_pclObjet != nullptr) {
    // The view's own reference on the object goes with its first release.
    m_bProprietaire = false;
    // The flag is already false here, so a nested Release does not release the object a second
    // time.
    m_pclObjet->vRelease();
  }
  // Takes off the guard and the caller's reference in one atomic step, so no other thread can see
  // a count between the two.
  const i32 n = std::atomic_ref<i32>(m_nRef).fetch_sub(2, std::memory_order_acq_rel) - 2;
  if (n <= 0) delete this;
  return n;
}

i32 CKLVariable::nGetCompteur() const noexcept {
  // atomic_ref needs a non-const object, hence the cast. The value is only a snapshot that another
  // thread may change at once.
  return std::atomic_ref<i32>(const_cast<i32&>(m_nRef)).load(std::memory_order_relaxed);
}

// Detaches the view from its object and drops one reference. Other holders keep a usable view
// whose calls answer as for no object.
void CKLVariable::CoupeLien() {
  if (m_bProprietaire && m_pclObjet != nullptr) {
    m_bProprietaire = false;
    m_pclObjet->vRelease();
  }
  m_pclObjet = nullptr;
  // This must stay last, because it may delete the view.
  Release();
}

// ---- Values -----------------------------------------------------------------------------------------------------

unsigned short CKLVariable::wGetFullType() { return m_pclObjet != nullptr ? m_pclObjet->vwGetFullType(m_pclVM) : 0; }

bool CKLVariable::bAffecte(const CAny* pclValeur, CXError* pclErreur) {
  return m_pclObjet != nullptr && pclValeur != nullptr && m_pclObjet->vbAffecteAny(*pclValeur, m_pclVM, pclErreur);
}

int CKLVariable::eGetType() { return m_pclObjet != nullptr ? m_pclObjet->eGetType() : 0; }

bool CKLVariable::bRecupere(CAny* pclValeur, CXError* pclErreur) {
  return m_pclObjet != nullptr && pclValeur != nullptr && m_pclObjet->vbEmpileAny(*pclValeur, 0, m_pclVM, pclErreur);
}

bool CKLVariable::bRecupereDoubleGRF(double* pd, STAccesIndice* pstIndice, CXError* pclErreur) {
  return m_pclObjet != nullptr && m_pclObjet->vbRecupereDoubleGRF(pd, pstIndice, nullptr, pclErreur);
}

bool CKLVariable::bRecupereConversion(CAny* pclValeur, unsigned short wType, CXError* pclErreur) {
  if (!bRecupere(pclValeur, pclErreur)) return false;
  // bRecupere has already refused a null pclValeur, so it can be used here. A cast result of 100
  // or more counts as failure, and the value fetched stays in pclValeur in either case.
  return pclValeur->__nCastTo(wType, nullptr, 1) < 100;
}

bool CKLVariable::bRecupereChaineGRF(CXYString<wchar_t>* pcl, STAccesIndice* pstIndice, CXError* pclErreur) {
  return m_pclObjet != nullptr && m_pclObjet->vbRecupereChaineGRF(pcl, pstIndice, nullptr, pclErreur);
}

bool CKLVariable::bRecupereValeur(CAny* pclValeur, STAccesIndice* pstIndice, CXError* pclErreur) {
  return m_pclObjet != nullptr && pclValeur != nullptr &&
         m_pclObjet->vbRecupereValeurAny(*pclValeur, pstIndice, nullptr, pclErreur);
}

bool CKLVariable::bAffecteValeur(CAny* pclValeur, STAccesIndice* pstIndice, CXError* pclErreur) {
  return m_pclObjet != nullptr && pclValeur != nullptr &&
         m_pclObjet->vbAffecteValeurAny(*pclValeur, pstIndice, nullptr, pclErreur);
}

// ---- Arrays -----------------------------------------------------------------------------------------------------

CObjetTableau* CKLVariable::__pclTableau() const {
  return m_pclObjet != nullptr ? m_pclObjet->vpclGetTableau(nullptr, nullptr).pclObjet : nullptr;
}

// Classifies the array by dimension count and element type, and the verification methods below
// rely on this answer. Two dimensions of type 36 give kTABLEAU_AUTRE, since structures are
// recognised in one dimension only.
unsigned int CKLVariable::nGetTypeTableau() {
  if (m_pclObjet == nullptr || m_pclObjet->eGetType() != CGeneriqueObjet::TYPE_VARIABLE ||
      (m_pclObjet->vwGetFullType(m_pclVM) & 0xFF) != kTYPE_TABLEAU) {
    return kTABLEAU_AUCUN;
  }
  const CObjetTableau* pcl = __pclTableau();
  if (pcl == nullptr) return kTABLEAU_AUTRE;
  const u16 wElement = pcl->clGetTypeElement().wGetTypeMasque();
  const int nDim = pcl->nGetNbDim();
  if (nDim == 1 && bElementStructure(wElement)) return kTABLEAU_1_STRUCTURE;
  if (nDim == 1 && bElementSimple(wElement)) return kTABLEAU_1_SIMPLE;
  if (nDim == 2 && bElementSimple(wElement)) return kTABLEAU_2_SIMPLE;
  return kTABLEAU_AUTRE;
}

int CKLVariable::nGetDimension() {
  const CObjetTableau* pcl = __pclTableau();
  // Only the first dimension is given; an array of 3 by 4 answers 3. The dimension count is tested
  // before the table is read.
  return pcl != nullptr && pcl->nGetNbDim() > 0 ? pcl->pnGetTabDim()[0] : 0;
}

int CKLVariable::nGetNbDim() {
  const CObjetTableau* pcl = __pclTableau();
  return pcl != nullptr ? pcl->nGetNbDim() : 0;
}

const int* CKLVariable::pnGetTabDim() {
  const CObjetTableau* pcl = __pclTableau();
  return pcl != nullptr ? pcl->pnGetTabDim() : nullptr;
}

unsigned short CKLVariable::wGetFullTypeElement() {
  const CObjetTableau* pcl = __pclTableau();
  return pcl != nullptr ? pcl->clGetTypeElement().wGetTypeMasque() : 0;
}

// Zero means valid, as in the other verification methods; a nonzero result gives the reason for
// the refusal.
int CKLVariable::nVerifieValiditeTableau(unsigned int, CXError*) {
  return nGetTypeTableau() == kTABLEAU_1_SIMPLE ? 0 : 1;
}

int CKLVariable::nVerifieValiditeMembre(const wchar_t* pszNom, unsigned int nOptions, CXError* pclErreur) {
  return nVerifieValiditeMembreType(pszNom, nullptr, nOptions, pclErreur);
}

int CKLVariable::nVerifieValiditeColonne(int nColonne, unsigned int, CXError*) {
  if (nGetTypeTableau() != kTABLEAU_2_SIMPLE) return 1;
  const int* pnDim = pnGetTabDim();
  // Columns count from 0: with 4 columns, 0 to 3 are accepted, while -1 and 4 give 3. The second
  // dimension exists because the type test above requires two.
  return nColonne < 0 || nColonne >= pnDim[1] ? 3 : 0;
}

// Answers 1 when the array is not a one-dimensional array of structures, 2 when the member is
// unknown and 0 when it is found. An error is recorded only for 2, and pwType is written only for
// 0.
int CKLVariable::nVerifieValiditeMembreType(const wchar_t* pszNom, unsigned short* pwType, unsigned int,
                                            CXError* pclErreur) {
  if (nGetTypeTableau() != kTABLEAU_1_STRUCTURE) return 1;
  // The member by name in the array's element description.
  auto* pclClasse = dynamic_cast<CKLCommunClass*>(__pclTableau()->clGetTypeElement().pclGetTypeStructure());
  CInfoMembre* pclMembre = nullptr;
  if (pclClasse != nullptr && pszNom != nullptr) {
    u8 nAcces = 0;
    pclMembre = pclClasse->vpclGetMembre(CNomStandardVariant(pszNom, nullptr), nAcces, 0);
  }
  if (pclMembre == nullptr) {
    if (pclErreur != nullptr) {
      const wchar_t* pszClasse = pclClasse != nullptr ? pclClasse->vpszGetNomLangue(eLANGUE{}) : nullptr;
      pclErreur->SetUserError(&gstMyModuleInfo0, kERREUR_MEMBRE_INCONNU, pszNom != nullptr ? pszNom : L"",
                              pszClasse != nullptr ? pszClasse : L"");
    }
    return 2;
  }
  if (pwType != nullptr) *pwType = pclMembre->clType.wGetTypeMasque();
  return 0;
}

// Lends the caller's machine to the view for one operation, because __bModifieTableau reads it
// from m_pclVM. A null piVM keeps the view's own machine, and the earlier one is put back whether
// the operation succeeds or fails.
bool CKLVariable::__bModifieTableauSous(IVM* piVM, int nOperation, int n1, int n2, CXError* pclErreur) {
  CVM* pclAncien = m_pclVM;
  if (piVM != nullptr) m_pclVM = pclVM(piVM);
  const bool b = __bModifieTableau(nOperation, n1, n2, pclErreur);
  m_pclVM = pclAncien;
  return b;
}

// Runs one change on the array between bVerifieAcces and FinAcces. When access is refused the
// routine leaves before the guard exists, so FinAcces is not called for an access that was not
// obtained.
bool CKLVariable::__bModifieTableau(int nOperation, int n1, int n2, CXError* pclErreur) {
  CObjetTableau* pcl = __pclTableau();
  if (pcl == nullptr) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo0, CObjetTableau::kERREUR_PAS_TABLEAU);
    return false;
  }
  CVM* pclMachine = m_pclVM;
  if (!pcl->bVerifieAcces(CObjetTableau::kACCES_MODIFICATION, pclMachine, pclErreur)) return false;
  // The destructor ends the access on whichever return the switch takes, after the operation has
  // produced its result.
  struct STFin {
    CObjetTableau* p;
    ~STFin() { p->FinAcces(); }
  } fin{pcl};
  switch (nOperation) {
    case SUPPRIME_TOUT:
      return pcl->bSupprimeTout(false, pclMachine, pclErreur);
    case SUPPRIME_LIGNES:
      return pcl->bSupprimeTout(true, pclMachine, pclErreur);
    case REDIMENSIONNE_1: {
      const int an[1] = {n1};
      return pcl->bRedimensionne(1, an, pclMachine, pclErreur);
    }
    case REDIMENSIONNE_2: {
      // Resizing by rows keeps the present column count: 3 by 4 with n1 = 10 becomes 10 by 4. An
      // array with fewer than two dimensions has none to keep, so 0 is passed.
      const int nColonnes = pcl->nGetNbDim() >= 2 ? pcl->pnGetTabDim()[1] : 0;
      const int an[2] = {n1, nColonnes};
      return pcl->bRedimensionne(2, an, pclMachine, pclErreur);
    }
    // REDIMENSIONNE_2_COLONNES arrives here; a new operation needs its own case, or it would be
    // run as a resize to n1 by n2.
    default: {
      const int an[2] = {n1, n2};
      return pcl->bRedimensionne(2, an, pclMachine, pclErreur);
    }
  }
}

bool CKLVariable::bTableau_SupprimeTout(IVM* piVM, CXError* pclErreur) {
  return __bModifieTableauSous(piVM, SUPPRIME_TOUT, 0, 0, pclErreur);
}

bool CKLVariable::bTableau_Redimensionne1(int n, IVM* piVM, CXError* pclErreur) {
  return __bModifieTableauSous(piVM, REDIMENSIONNE_1, n, 0, pclErreur);
}

// Differs from bTableau_SupprimeTout only in the flag given to bSupprimeTout, which is true here.
bool CKLVariable::bTableau_SupprimeTouteLigne(IVM* piVM, CXError* pclErreur) {
  return __bModifieTableauSous(piVM, SUPPRIME_LIGNES, 0, 0, pclErreur);
}

bool CKLVariable::bTableau_Redimensionne2(int nLignes, IVM* piVM, CXError* pclErreur) {
  return __bModifieTableauSous(piVM, REDIMENSIONNE_2, nLignes, 0, pclErreur);
}

bool CKLVariable::bTableau_Redimensionne2(int nLignes, int nColonnes, IVM* piVM, CXError* pclErreur) {
  return __bModifieTableauSous(piVM, REDIMENSIONNE_2_COLONNES, nLignes, nColonnes, pclErreur);
}

// ---- Names ------------------------------------------------------------------------------------------------------

const wchar_t* CKLVariable::pszGetNom() { return m_pclObjet != nullptr ? m_pclObjet->vpszGetName() : L""; }

// Finds the class that describes the value's members, by a different road for each kind of value.
// Null means that the value has no such description.
CKLCommunClass* CKLVariable::__pclClasse() const {
  if (m_pclObjet == nullptr) return nullptr;
  // The mask removes bit 0x100 before the comparison, so 0x0124 is treated as 0x24, that is 36.
  const u16 wType = static_cast<u16>(m_pclObjet->vwGetFullType(m_pclVM) & 0xFEFF);
  switch (wType) {
    case CTypeCommun::kTYPE_STRUCTURE_DYN: {
      // The value is the reference to the dynamic structure object.
      const unsigned char* pby = m_pclObjet->vpbyGetAdresseReelle();
      CObjetStructureDynamique* pcl = nullptr;
      // The stored pointer is copied out byte by byte, so the address needs no particular
      // alignment. A reference that is still null gives no class.
      if (pby != nullptr) std::memcpy(&pcl, pby, sizeof pcl);
      return pcl != nullptr ? static_cast<CKLCommunClass*>(pcl->pclGetClasse()) : nullptr;
    }
    case CTypeCommun::kTYPE_TABLEAU_DYN: {
      const CObjetTableau* pcl = __pclTableau();
      if (pcl == nullptr) return nullptr;
      const int nBase = pcl->clGetTypeElement().nGetTypeBase();
      // Arrays whose elements are not of base type 35, 36 or 37 have no members to list.
      if (nBase != 35 && nBase != 36 && nBase != 37) return nullptr;
      return dynamic_cast<CKLCommunClass*>(pcl->clGetTypeElement().pclGetTypeStructure());
    }
    case 36: {
      const CTypeCommun* pclType = m_pclObjet->vpclGetTypeVariable();
      return pclType != nullptr ? dynamic_cast<CKLCommunClass*>(pclType->pclGetTypeStructure()) : nullptr;
    }
    default:
      return nullptr;
  }
}

// Rebuilds the name table and returns its size. -1 means no class or no memory, while 0 means a
// class with nothing to list.
int CKLVariable::nGetNbMembre() {
  // The previous table goes first: a failure below leaves none.
  m_tabNomMembre.clear();
  m_tabNomMembre.shrink_to_fit();
  CKLCommunClass* pclClasse = __pclClasse();
  if (pclClasse == nullptr) return -1;
  const int n = pclClasse->nGetNbMembre();
  try {
    // Room for all members is reserved inside the try, so the additions below need no further
    // allocation.
    m_tabNomMembre.reserve(static_cast<std::size_t>(n));
  } catch (const std::bad_alloc&) {
    return -1;
  }
  for (int i = 0; i < n; ++i) {
    const CInfoMembre* pcl = pclClasse->pclGetMembreIndice(i);
    // Skipped members leave no gap: if the second of three is excluded, the count is 2 and index 1
    // names the third.
    if (pcl == nullptr || (pcl->nAcces & kMEMBRE_EXCLU) != 0) continue;
    // Only the pointer is kept, so the name must remain in place in the class for as long as the
    // table is used.
    m_tabNomMembre.push_back(pcl->clNom.pszGet());
  }
  return static_cast<int>(m_tabNomMembre.size());
}

const wchar_t* CKLVariable::pszGetNomMembre(int i) {
  // Before nGetNbMembre has filled the table, every index is out of range and gives null.
  if (i < 0 || i >= static_cast<int>(m_tabNomMembre.size())) return nullptr;
  return m_tabNomMembre[static_cast<std::size_t>(i)];
}

const wchar_t* CKLVariable::pszGetNomCompletSansParent() {
  // The full name is fetched once and kept, so the returned pointer refers to the view's own text.
  // A later change of the object's name is not seen once this is filled.
  if (m_clNomComplet.bEstVide() && m_pclObjet != nullptr) m_pclObjet->vGetNomComplet(&m_clNomComplet);
  const wchar_t* psz = m_clNomComplet.pszGet();
  // The cut is at the first dot only: "A.B.C" gives "B.C", and a name without a dot is returned
  // whole.
  const wchar_t* pszPoint = std::wcschr(psz, L'.');
  return pszPoint != nullptr ? pszPoint + 1 : psz;
}

const wchar_t* CKLVariable::pszGetNomContexteEtParent() {
  return m_pclObjet != nullptr ? m_pclObjet->vpszGetNomContexteEtParent() : nullptr;
}

unsigned int CKLVariable::dwGetTypeParent() { return m_pclObjet != nullptr ? m_pclObjet->vdwGetTypeParent() : 0; }

// ---- Serialised value -----------------------------------------------------------------------------------------

int CKLVariable::nSerialiseValeur(CSimpleBuffer* pclBuffer, unsigned int nOptions, CXError* pclErreur, int* pn) {
  return m_pclObjet != nullptr ? m_pclObjet->vnSerialiseValeur(pclBuffer, nOptions, m_pclVM, pclErreur, pn) : 0;
}

int CKLVariable::nDeserialiseValeur(const CSimpleBuffer* pclBuffer, unsigned int nOptions, CXError* pclErreur,
                                    int* pn) {
  // Without an object the answer is 0 and pn is left untouched, so the caller should set it
  // beforehand if it reads it.
  return m_pclObjet != nullptr ? m_pclObjet->vnDeserialiseValeur(pclBuffer, nOptions, m_pclVM, pclErreur, pn) : 0;
}

}  // namespace vj
