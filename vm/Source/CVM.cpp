#include "vm/Source/CVM.h"

#include "util/platform/WinTime.h"
#include "util/strings/CListeLangue.h"
#include "vm/types/CAlphabet.h"
#include "util/values/CDateTimeBase.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

IVMFactory* gpiVMFactory = nullptr;

namespace {
constexpr int kLIEU_OPERATEUR = 155;  // the operators are not there
}  // namespace

void RemplitErreurInterne(CXError* pclErreur, int nLieu, int nDetail) {
  if (pclErreur == nullptr) return;
  pclErreur->SetUserErrorIE(nLieu, nDetail, &gstMyModuleInfo0, ERR_INTERNE_VM);
}

CVM::CVM(int nNiveaux)
    : m_clErreur(&gstMyModuleInfo0),
      m_tabPile(new CSLevel[static_cast<std::size_t>(nNiveaux > 0 ? nNiveaux : 1)]),
      m_nNiveaux(nNiveaux > 0 ? nNiveaux : 1) {}

CVM::~CVM() {
  bDepileNiveau(m_nSommet);
  if (m_pclContexteAlphabet != nullptr) m_pclContexteAlphabet->vRelease();
}

void CVM::ChangeNationContexte(eLANGUE eLangue, const CAlphabet* pclAlphabet) {
  if (m_pclContexteAlphabet != nullptr) m_pclContexteAlphabet->vRelease();
  m_pclContexteAlphabet = new CContexteAlphabet(eLangue);
  if (pclAlphabet != nullptr) {
    m_pclContexteAlphabet->SetAlphabet(*pclAlphabet);
  } else {
    m_pclContexteAlphabet->SetAlphabet(CListeLangue::s_nLangueToCharSet(eLangue), CListeLangue::s_LCIDLangue(eLangue));
  }
}

CSLevel* CVM::pclEmpileNiveau() {
  if (m_nSommet >= m_nNiveaux) return nullptr;
  return &m_tabPile[static_cast<std::size_t>(m_nSommet++)];
}

bool CVM::bDepileNiveau(int n) {
  for (int i = 0; i < n && m_nSommet > 0; ++i) {
    CSLevel& cl = m_tabPile[static_cast<std::size_t>(--m_nSommet)];
    if (cl.bProprietaire()) cl.Purge(this);
    cl.__Vide();
  }
  return true;
}

CSLevel* CVM::pclGetNiveau(int n) {
  if (n < 1 || n > m_nSommet) return nullptr;
  return &m_tabPile[static_cast<std::size_t>(m_nSommet - n)];
}

void CVM::__RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource) {
  pclCible->Purge(this);
  pclCible->__Vide();
  pclCible->Take(pclSource);
}

bool CVM::__bAddition(CSLevel*, CSLevel*, CSLevel*, CXError* pclErreur) {
  RemplitErreurInterne(pclErreur, kLIEU_OPERATEUR, 1);
  return false;
}

bool CVM::__bSoustraction(CSLevel*, CSLevel*, CSLevel*, CXError* pclErreur) {
  RemplitErreurInterne(pclErreur, kLIEU_OPERATEUR, 2);
  return false;
}

const wchar_t* CVM::vpszGetDateFixe() { return nullptr; }

const wchar_t* CVM::vpszGetHeureFixe() { return nullptr; }

void CVM::vInitDateHeure(CDateTimeBase& clDateHeure) { s_InitDateHeureHorloge(clDateHeure); }

void CVM::s_InitDateHeureHorloge(CDateTimeBase& clDateHeure) {
  _SYSTEMTIME st;
  GetLocalTime(&st);
  clDateHeure = CDateTimeBase();
  clDateHeure.bModifieAnnee(st.wYear);
  clDateHeure.bModifieMois(st.wMonth);
  clDateHeure.bModifieJour(st.wDay);
  clDateHeure.bModifieHeure(st.wHour);
  clDateHeure.bModifieMinute(st.wMinute);
  clDateHeure.bModifieSeconde(st.wSecond);
  clDateHeure.bModifieMilli(st.wMilliseconds);
}

}  // namespace vj
