// Instruction handlers of string constants and sub-strings.
#include "util/strings/CXYString.h"
#include "vm/Source/CSubString.h"
#include "vm/Source/CVM.h"
#include "vm/Source/InstructionOutils.h"
#include "vm/Source/VMstack.h"
#include "vm/objects/CGeneriqueObjet.h"

namespace vj {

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
  if (nGenre >= 1 && nGenre <= 3) return bLit(p1);
  if (nGenre == 4 || nGenre == 5) return bLit(p2) && bLit(p1);
  return true;
}

void CVM::Inst_PushSubString() {
  const u8 nGenre = nLitOctet(m_pclCodeExec);
  int p1, p2;
  if (!__bLitPositions(nGenre, p1, p2)) return;
  CSLevel* pcl = m_pclSommetPile - 1;
  if (pcl->wGetType() == CTypeCommun::kTYPE_OBJET) {
    // A variable's part: its value first.
    auto* pclObjet = static_cast<CGeneriqueObjet*>(pcl->pGetPointeur());
    pcl->__Vide();
    const bool b = pclObjet->vbEmpile(pcl, this, &m_clErreur, 0);
    pclObjet->vRelease();
    if (!b) {
      pcl->SetTypeSimple(0, false);
      __bSignaleErreurNiveau3();
      return;
    }
  }
  CSubString::s_ExtraitSousChaineNiveau(pcl, nGenre, p1, p2);
}

}  // namespace vj
