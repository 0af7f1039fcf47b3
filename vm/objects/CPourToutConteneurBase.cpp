#include "vm/objects/CPourToutConteneurBase.h"

#include "vm/Source/VMstack.h"
#include "vm/types/CTypeCommun.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {
// A view over no memory yet: available (0x80), the memory not its own (0x2).
constexpr unsigned int kFLAGS_VUE = 0x80 | 0x2;
}  // namespace

CPourToutConteneurBase::CPourToutConteneurBase(CVM* pclVM, const STInfoInitParcours& stInfo)
    : CGeneriquePourTout(pclVM, stInfo),
      m_pclCourant(new CVariableSpecial(kFLAGS_VUE, CTypeCommun(0), nullptr, nullptr, nullptr)),
      m_pclValide(new CVariableSpecial(kFLAGS_VUE, CTypeCommun(0), nullptr, nullptr, nullptr)) {}

CPourToutConteneurBase::~CPourToutConteneurBase() {
  m_pclValide->vRelease();
  m_pclCourant->vRelease();
}

void CPourToutConteneurBase::SetTypeElement(const CTypeCommun& clType) {
  m_pclCourant->SetType(clType);
  m_pclValide->SetType(clType);
}

void CPourToutConteneurBase::Designe(void* pby) { m_pclCourant->SetMemoire(pby); }

void* CPourToutConteneurBase::pGetValeurCourante() const { return m_pclCourant->pbyGetMemoire(); }

void CPourToutConteneurBase::vValideCondition() {
  m_pValide = m_pclCourant->pbyGetMemoire();
  m_pclValide->SetMemoire(m_pValide);
}

bool CPourToutConteneurBase::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return m_pclCourant->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CPourToutConteneurBase::vbEmpileValeurValide(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_pValide == nullptr) return false;
  return m_pclValide->vbEmpile(pclNiveau, pclVM, pclErreur, 0);
}

bool CPourToutConteneurBase::vbEmpileElementCourant(CSLevel* pclNiveau, CVM*, CXError*) {
  m_pclCourant->vAddRef();
  pclNiveau->SetTypeSimple(CSLevel::kTYPE_OBJET, true);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->SetPointeur(static_cast<CGeneriqueObjet*>(m_pclCourant));
  return true;
}

CGeneriqueObjet* CPourToutConteneurBase::vpiGetElementCourant(CXError*) {
  m_pclCourant->vAddRef();
  return m_pclCourant;
}

bool CPourToutConteneurBase::vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return m_pclCourant->vbAffecte(pclNiveau, pclVM, pclErreur, 0);
}

bool CPourToutTableauBase::vbEmpileValeurCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return m_nCourant >= 0 && CPourToutConteneurBase::vbEmpileValeurCourant(pclNiveau, pclVM, pclErreur);
}

bool CPourToutTableauBase::vbEmpileElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return m_nCourant >= 0 && CPourToutConteneurBase::vbEmpileElementCourant(pclNiveau, pclVM, pclErreur);
}

CGeneriqueObjet* CPourToutTableauBase::vpiGetElementCourant(CXError* pclErreur) {
  return m_nCourant >= 0 ? CPourToutConteneurBase::vpiGetElementCourant(pclErreur) : nullptr;
}

bool CPourToutTableauBase::vbAffecteElementCourant(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  return m_nCourant >= 0 && CPourToutConteneurBase::vbAffecteElementCourant(pclNiveau, pclVM, pclErreur);
}

}  // namespace vj
