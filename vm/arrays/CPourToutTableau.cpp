/*
 * Walks the elements of an array as one flat run of storage, forward or backward. The zero-based
 * current position is the lasting state, with -1 meaning no element, and addresses are computed
 * again from it. The common walk asks the derived class for count and storage, so dynamic and
 * fixed arrays share it. An iterator on a dynamic array also registers with that array and holds a
 * reference to it until it is destroyed or told of the release.
 */
#include "vm/arrays/CPourToutTableau.h"

#include "vm/Source/VMstack.h"
#include "vm/arrays/CObjetTableau.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

// The element count of a fixed array: the product of its sizes.
int nNbElementFixe(const CKLCommunArray& cl) {
  // The product is made in 64 bits and capped: 3 by 4 gives 12, 70000 by 70000 gives 2147483647,
  // and a negative size counts as 0.
  i64 n = 1;
  for (int i = 0; i < cl.nGetNbDim(); ++i) n *= cl.nGetDim(i) < 0 ? 0 : cl.nGetDim(i);
  return n > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(n);
}

}  // namespace

// ---- The common walk ------------------------------------------------------------------------------

int CPourToutTableauCommun::_ePrepareElement(unsigned char* pbyStockage) {
  // On failure the view is cleared but the position is kept, so a later step still starts from it.
  if (m_nCourant < 0 || m_nCourant >= __vnGetNbElement() || pbyStockage == nullptr) {
    Designe(nullptr);
    return PARCOURS_ERREUR;
  }
  Designe(pbyStockage + static_cast<i64>(m_nCourant) * m_pclDescription->nGetTailleElement());
  return PARCOURS_ELEMENT;
}

int CPourToutTableauCommun::vePremier(CVM*, CXError*) {
  if (m_pclDescription == nullptr) return PARCOURS_FIN;  // the array was already released
  SetTypeElement(m_pclDescription->clGetTypeElement());
  const int nNb = __vnGetNbElement();
  if (nNb <= 0) {
    m_nCourant = -1;
    Designe(nullptr);
    return PARCOURS_FIN;
  }
  // With 5 elements a backward walk starts at position 4 and ends when the next position would be
  // -1.
  m_nCourant = _bAvant() ? 0 : nNb - 1;
  return __ePrepareElement();
}

int CPourToutTableauCommun::veSuivant(CVM*, CXError*) {
  if (m_nCourant < 0) return PARCOURS_FIN;
  const int n = _bAvant() ? m_nCourant + 1 : m_nCourant - 1;
  // The count is read again at each step, so an array that shrank during the loop ends the walk.
  // Position -1 then keeps later calls at the end until vePremier restarts.
  if (n < 0 || n >= __vnGetNbElement()) {
    m_nCourant = -1;
    Designe(nullptr);
    return PARCOURS_FIN;
  }
  m_nCourant = n;
  return __ePrepareElement();
}

unsigned char* CPourToutTableauCommun::_pbyElement(int nPosition) const {
  unsigned char* pby = __vpbyStockage();
  if (nPosition < 0 || nPosition >= __vnGetNbElement() || pby == nullptr) return nullptr;
  return pby + static_cast<i64>(nPosition) * m_pclDescription->nGetTailleElement();
}

void CPourToutTableauCommun::vValideCondition() {
  CPourToutTableauBase::vValideCondition();
  // The position is stored beside the address because it stays usable when the storage moves.
  m_nValide = m_pValide != nullptr ? m_nCourant : -1;
}

bool CPourToutTableauCommun::vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  // The address recorded at the validation may be gone: the position's.
  m_pValide = _pbyElement(m_nValide);
  // A position of -1 or past the count gives null, which detaches the view from its old memory.
  m_pclValide->SetMemoire(m_pValide);
  return CPourToutTableauBase::vbEmpileValeurValide(pclNiveau, pclVM, pclErreur);
}

CGeneriqueObjet* CPourToutTableauCommun::vpiGetElementCourant(CXError* pclErreur) {
  // The view is its position's element, or nothing once the array no
  // longer has that position (the array tells its loops).
  if (pGetValeurCourante() == nullptr) return nullptr;
  return CPourToutTableauBase::vpiGetElementCourant(pclErreur);
}

bool CPourToutTableauCommun::vbEmpileCleCourant(int, CSLevel* pclNiveau, CVM*, CXError*) {
  if (m_nCourant < 0) return false;
  pclNiveau->SetTypeSimple(8, false);
  // The key counts from 1 across the flat run: position 0 is pushed as 1, whatever the number of
  // dimensions.
  pclNiveau->Ecrit<i32>(m_nCourant + 1);
  return true;
}

// ---- Dynamic arrays ------------------------------------------------------------------------------

CPourToutTableau::CPourToutTableau(CVM* pclVM, const STInfoInitParcours& stInfo, CObjetTableau* pclTableau)
    : CPourToutTableauCommun(pclVM, stInfo, pclTableau), m_pclTableau(pclTableau) {
  // The reference keeps the array alive for the loop, and the registration lets it reach this
  // iterator.
  m_pclTableau->vAddRef();
  m_pclTableau->InscritParcours(this);
}

CPourToutTableau::~CPourToutTableau() {
  Designe(nullptr);
  // Unregistering comes before the release, which may drop the last reference and end the array.
  if (m_pclTableau != nullptr) m_pclTableau->RetireParcours(this);
  m_clSection.Libere();
  if (m_pclTableau != nullptr) m_pclTableau->LibereReference(nullptr);
}

bool CPourToutTableau::_vbAvantLiberation(CVM* pclVM) {
  Designe(nullptr);
  m_nCourant = -1;
  // The pointer is kept in a local so that the fields are already null when the release runs. The
  // destructor then finds no array and does not release it twice.
  CObjetTableau* pcl = m_pclTableau;
  if (pcl != nullptr) pcl->RetireParcours(this);
  m_pclTableau = nullptr;
  m_pclDescription = nullptr;
  m_nValide = -1;
  m_pValide = nullptr;
  m_pclValide->SetMemoire(nullptr);
  if (pcl != nullptr) pcl->LibereReference(pclVM);
  return true;
}

// Recomputes the current and validated addresses from their positions after the storage has
// changed; a position that no longer exists yields a null address.
void CPourToutTableau::SuitStockage() noexcept {
  if (m_nCourant >= 0) __ePrepareElement();
  if (m_pValide != nullptr) {
    m_pValide = _pbyElement(m_nValide);
    m_pclValide->SetMemoire(m_pValide);
  }
}

int CPourToutTableau::__vnGetNbElement() const {
  // A freed or emptied array has no element (and no storage); neither has
  // an iterator whose array was already released.
  if (m_pclTableau == nullptr) return 0;
  return m_pclTableau->wGetEtat() == CObjetTableau::kETAT_VALIDE ? m_pclTableau->nGetNbElement() : 0;
}

unsigned char* CPourToutTableau::__vpbyStockage() const {
  return m_pclTableau != nullptr ? m_pclTableau->pbyGetStockage() : nullptr;
}

// ---- Fixed arrays --------------------------------------------------------------------------------

int CPourToutTableauFixe::__vnGetNbElement() const { return nNbElementFixe(*m_pclDescription); }

}  // namespace vj
