// The value stack of a machine: its area and limit, the room test, pushes
// and pops, the moves and copies of blocks of slots, the slots outside the
// stack, the dynamic values freed at the end of a call, and the reset of a
// frame's locals.
#include <new>

#include "util/any/CAny.h"
#include "util/platform/XMalloc.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/code/CCodeExec.h"
#include "vm/module/CXErrorModule0.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

void STLiberePileVM::operator()(CSLevel* p) const {
  for (int i = 0; i < n; ++i) p[i].~CSLevel();
  XMALLOC_Del_(p);
}

void CVM::InitialisePileExecution() {
  if (m_tabPile) return;
  const int n = ms_nNbNiveauPile > 0 ? ms_nNbNiveauPile : 1;
  void* pBloc = XMALLOC_pNew_(sizeof(CSLevel) * static_cast<unsigned long>(n));
  if (pBloc == nullptr) throw std::bad_alloc();
  auto* p = static_cast<CSLevel*>(pBloc);
  for (int i = 0; i < n; ++i) ::new (static_cast<void*>(p + i)) CSLevel();
  m_tabPile = std::unique_ptr<CSLevel, STLiberePileVM>(p, STLiberePileVM{n});
  m_pclDebutPile = p;
  m_pclSommetPile = p;
  m_pclLimitePile = p + (n > kNB_NIVEAU_RESERVE ? n - kNB_NIVEAU_RESERVE : 0);
  m_pclFinPile = p + n;
}

void CVM::TermineVM() {
  DepileVersNiveau(0);
  m_tabPile.reset();
  m_pclDebutPile = m_pclSommetPile = m_pclLimitePile = m_pclFinPile = nullptr;
}

int CVM::nGetNbNiveaux() const { return static_cast<int>(m_pclSommetPile - m_pclDebutPile); }

bool CVM::__bAgranditPileNiveau(int n) {
  if (m_pclLimitePile - m_pclSommetPile > n) return false;
  m_clErreur.SetUserError(&gstMyModuleInfo0, ERR_VM_LIMITE_EXECUTION);
  m_clErreur.AddDebugMessagePrintf(L"%s, %d", kpszFICHIER_SOURCE, kLIGNE_AGRANDIT_PILE);
  return true;
}

namespace {
// The room test of a block push: the machine's error, thrown.
void xVerifiePlace(CVM* pclVM, int n) {
  if (!pclVM->__bAgranditPileNiveau(n)) return;
  _CXErrorModule0 clErreur;
  clErreur.Copy(pclVM->pclGetErreur());
  throw clErreur;
}
}  // namespace

CSLevel* CVM::pclEmpileNiveau() {
  if (m_pclSommetPile == nullptr || m_pclSommetPile >= m_pclFinPile) return nullptr;
  return m_pclSommetPile++;
}

bool CVM::bDepileNiveau(int n) {
  for (int i = 0; i < n && m_pclSommetPile > m_pclDebutPile; ++i) {
    CSLevel& cl = *--m_pclSommetPile;
    if (cl.bProprietaire()) cl.Purge(this);
    cl.__Vide();
  }
  return true;
}

void CVM::DepileVersNiveau(int nNiveau) {
  const int n = nGetNbNiveaux() - (nNiveau > 0 ? nNiveau : 0);
  if (n > 0) bDepileNiveau(n);
}

CSLevel* CVM::pclGetNiveau(int n) {
  if (n < 1 || n > nGetNbNiveaux()) return nullptr;
  return m_pclSommetPile - n;
}

void CVM::__RemplaceNiveauPileTemporaire(CSLevel* pclCible, CSLevel* pclSource) {
  pclCible->Purge(this);
  pclCible->__Vide();
  pclCible->Take(pclSource);
}

void CVM::__DeplacePile(CVM* pclSource, int n) {
  if (n > pclSource->nGetNbNiveaux()) n = pclSource->nGetNbNiveaux();
  if (n < 1) return;
  xVerifiePlace(this, n);
  CSLevel* pclDepart = pclSource->m_pclSommetPile - n;
  for (int i = 0; i < n; ++i) m_pclSommetPile[i].Take(pclDepart + i);
  pclSource->m_pclSommetPile = pclDepart;
  m_pclSommetPile += n;
}

void CVM::CopiePile(CSLevel*& pclCible, const CSLevel* pclSource, int n) {
  for (int i = 0; i < n; ++i) {
    const CSLevel& cl = pclSource[i];
    if (cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR) {
      const auto* tab = static_cast<const CSLevel*>(cl.pGetPointeur());
      for (int j = 0; j < cl.nGetCompte(); ++j) (pclCible++)->Copie(&tab[j]);
    } else {
      (pclCible++)->Copie(&cl);
    }
  }
}

int CVM::s_nNbNiveauCopiePile(const CSLevel* pclSource, int n) {
  int nTotal = 0;
  for (int i = 0; i < n; ++i) {
    const CSLevel& cl = pclSource[i];
    nTotal += cl.wGetTypeMasque() == CSLevel::kTYPE_MULTI_VALEUR ? cl.nGetCompte() : 1;
  }
  return nTotal;
}

void CVM::CopiePileSommet(const CSLevel* pclSource, int n) {
  xVerifiePlace(this, s_nNbNiveauCopiePile(pclSource, n));
  CopiePile(m_pclSommetPile, pclSource, n);
}

std::ptrdiff_t CVM::DecaleNiveau(int n, int m) {
  if (m < 1) return 0;
  if (n > nGetNbNiveaux()) n = nGetNbNiveaux();
  xVerifiePlace(this, m);
  // From the highest slot down, so that the move may overlap; each source
  // is left empty (type 0, no flags, not owned).
  for (int i = n - 1; i >= 0; --i) {
    CSLevel* pclSource = m_pclSommetPile - n + i;
    (pclSource + m)->Take(pclSource);
  }
  m_pclSommetPile += m;
  return static_cast<std::ptrdiff_t>(m) * static_cast<std::ptrdiff_t>(sizeof(CSLevel));
}

CSLevel* CVM::pclCreeNiveauPileTemporaire() { return new CSLevel(); }

void CVM::LibereNiveauPileTemporaire(CSLevel* pclNiveau) {
  if (pclNiveau == nullptr) return;
  pclNiveau->Purge(this);
  pclNiveau->clGetType().Init();
  delete pclNiveau;
}

void CVM::__AddAny(CAny* pclValeur) { m_pclListeAny = new STNoeudAny{m_pclListeAny, pclValeur}; }

void CVM::__FreeAny() {
  STNoeudAny* p = m_pclListeAny;
  m_pclListeAny = nullptr;
  while (p != nullptr) {
    STNoeudAny* pSuivant = p->pSuivant;
    if (p->pclValeur != nullptr) p->pclValeur->dwRelease();
    delete p;
    p = pSuivant;
  }
}

bool CVM::__bRAZVariableLocal() {
  CCodeExec* pclFrame = m_pclCodeExec;
  if (pclFrame == nullptr) return true;
  for (int i = 0; i < pclFrame->nGetNbVariableLocale(); ++i) {
    if (pclFrame->bVariableLocaleParametre(i)) continue;
    if (!pclFrame->pclGetVariableLocale(i)->vbRAZMemoire(0, this, &m_clErreur)) return false;
  }
  return true;
}

}  // namespace vj
