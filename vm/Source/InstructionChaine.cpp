// Instruction handlers of string constants and sub-strings.
#include "util/strings/CXYString.h"
#include "vm/Source/CSubString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/module/ErrorDef0.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

using namespace instruction;

namespace {
template <typename T>
void EmpileTexte(CSLevel* pcl, const T* psz, u16 wType) {
  CXYString<T> cl;
  if (psz != nullptr && psz[0] != 0) cl.nAffecteConversion(psz, -1);
  void* p = cl.pszGetBuffer();
  strblock::Partage(p);
  pcl->SetTypeSimple(wType, true);
  pcl->SetPointeur(p);
}
}  // namespace

void CVM::Inst_PushStrW() {
  EmpileTexte(m_pclSommetPile++, static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec)), 16);
}
void CVM::Inst_PushStrA() { EmpileTexte(m_pclSommetPile++, static_cast<const char*>(pLitCellule(m_pclCodeExec)), 19); }
void CVM::Inst_PushStrX() { Inst_PushStrA(); }

void CVM::Inst_C16_PushStr() {
  const auto* psz = static_cast<const wchar_t*>(pLitCellule(m_pclCodeExec));
  CXYString<wchar_t> clW;
  if (psz != nullptr && psz[0] != 0) clW.nAffecteConversion(psz, -1);
  CXYString<char> clA;
  clA.nAffecteConversionExplicite(clW, 1252);
  void* p = clA.pszGetBuffer();
  strblock::Partage(p);
  CSLevel* pcl = m_pclSommetPile++;
  pcl->SetTypeSimple(19, true);
  pcl->SetPointeur(p);
}

bool CVM::__bLitPositions(u8 nGenre, int& p1, int& p2) {
  p1 = p2 = -1;
  auto bLit = [&](int& n) {
    CSLevel* pcl = m_pclSommetPile - 1;
    bool b = true;
    if (pcl->wGetTypeMasque() == 8) n = pcl->Lit<i32>();
    else b = pcl->ePrepareValeur(0, this, &m_clErreur) != 0 && pcl->bGetIntDirect(n, 2, &m_clErreur);
    bDepileNiveau(1);
    return b || __bErreurExecution(&m_clErreur);
  };
  // The start is on top; the count or the end of ON and FROMTO below it.
  if (nGenre >= 1 && nGenre <= 3) return bLit(p1);
  if (nGenre == 4 || nGenre == 5) return bLit(p1) && bLit(p2);
  return true;
}

namespace {
CGeneriqueObjet* pclObjetReference(CSLevel* pcl) { return static_cast<CGeneriqueObjet*>(pcl->pGetPointeur()); }
}  // namespace

void CVM::Inst_PushSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
    if (!CSubString::s_bExtraitSousChaine(pcl, nGenre, p1, p2, this, &m_clErreur)) __bErreurExecution(&m_clErreur);
    return;
  }
  // A variable's part, read through a view of it.
  CGeneriqueObjet* pclObjet = pclObjetReference(pcl);
  auto* pclVue = new CSubString(pclObjet, nGenre, p1, p2);
  pcl->__Vide();
  const bool b = pclVue->vbEmpile(pcl, this, &m_clErreur, 0);
  pclVue->vRelease();
  pclObjet->vRelease();
  if (!b) {
    pcl->SetTypeSimple(0, false);
    __bSignaleErreurNiveau3();
  }
}

void CVM::Inst_FindSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
    if (!CSubString::s_bExtraitSousChaine(pcl, nGenre, p1, p2, this, &m_clErreur)) __bErreurExecution(&m_clErreur);
    return;
  }
  // The slot now refers to the view, which holds the object.
  CGeneriqueObjet* pclObjet = pclObjetReference(pcl);
  auto* pclVue = new CSubString(pclObjet, nGenre, p1, p2);
  pclObjet->vRelease();
  pcl->SetPointeur(static_cast<CGeneriqueObjet*>(pclVue));
}

void CVM::Inst_StoSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() != CTypeCommun::kTYPE_OBJET) {
    __RemplitErreurPasReference(pcl);
    __bSignaleErreurNiveau3();
    return;
  }
  CGeneriqueObjet* pclObjet = pclObjetReference(pcl);
  pcl->__Vide();
  --m_pclSommetPile;
  auto* pclVue = new CSubString(pclObjet, nGenre, p1, p2);
  const bool b = pclVue->vbAffecte(m_pclSommetPile - 1, this, &m_clErreur, 0);
  pclVue->vRelease();
  pclObjet->vRelease();
  if (!b && !__bSignaleErreurNiveau3()) return;
  bDepileNiveau(1);
}

}  // namespace vj
