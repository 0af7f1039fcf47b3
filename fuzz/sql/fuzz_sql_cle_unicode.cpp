// The comparison of two Unicode key forms as the engine gives them (binary
// values holding UTF-16 units), over any bytes.
//
// Input: one byte n, then the first key form's n bytes (fewer when the
// input ends), then the second's, the rest of the input; a first byte of
// 255 makes the second value NULL.
//
// Invariants: the collator receives each key form's whole units and only
// them (an odd last byte and a form of fewer than 2 bytes give none, a
// NULL value the empty text); the answer is the collator's; the equality
// form maps it to its flag, and the status is 0.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/FuzzVerifie.h"
#include "include/ILocale.h"
#include "sql/expressions/COpExpression.h"
#include "sql/statements/ICommandeForOp.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace {

using vj::fuzz::Verifie;

// Orders UTF-16 texts unit by unit and keeps what it was given.
class CCollateurUnites final : public vj::ILocale {
 public:
  int AddRef() override { return 1; }
  int Release() override { return 1; }
  int nGetVersion() override { return 1; }
  eResultatComparaison eCompareQBWide(const wchar_t*, const wchar_t*, int) override { return RC_ERREUR; }
  eResultatComparaison eCompareQBUTF16(const unsigned short*, const unsigned short*, int) override { return RC_ERREUR; }
  wchar_t* ToUpper(const wchar_t*) override { return nullptr; }
  wchar_t* ToLower(const wchar_t*) override { return nullptr; }
  void MemFree(void*) override {}
  eResultatComparaison eCompareQBUTF16Len(const unsigned short* p1, int n1, const unsigned short* p2, int n2) override {
    Verifie(p1 != nullptr && p2 != nullptr && n1 >= 0 && n2 >= 0);
    m_tab1.assign(p1, p1 + n1);
    m_tab2.assign(p2, p2 + n2);
    if (m_tab1 == m_tab2) return RC_EGAL;
    return m_tab1 < m_tab2 ? RC_INFERIEUR : RC_SUPERIEUR;
  }
  void ToUpper(vj::CXYString<wchar_t>&) override {}
  void ToLower(vj::CXYString<wchar_t>&) override {}
  void SetParamsComparaison(bool, bool, bool) override {}
  ILocale* piClone() override { return nullptr; }
  eResultatComparaison eCompareWide(const wchar_t*, const wchar_t*, int) override { return RC_ERREUR; }
  eResultatComparaison eCompareUTF16(const unsigned short*, const unsigned short*, int) override { return RC_ERREUR; }
  vj::ILocalizedSymbols* piGetLocalizedSymbols(vj::CXError*) override { return nullptr; }
  unsigned int dwHash(const unsigned short*, int) override { return 0; }
  unsigned int dwHashWide(const wchar_t*) override { return 0; }

  std::vector<unsigned short> m_tab1;
  std::vector<unsigned short> m_tab2;
};

// A statement whose only answer that matters is its collator.
class CCommandeCollateur final : public vj::ICommandeForOp {
 public:
  explicit CCommandeCollateur(vj::ILocale* pi) : m_pi(pi) {}
  bool vbModeExecution() const override { return false; }
  bool vbExecuteOnQuillbaseServer() const override { return false; }
  bool vbExecuteExternal() const override { return false; }
  int vnGetNbTable() const override { return 0; }
  int vnGetNbColonne() const override { return 0; }
  using vj::ICommandeForOp::vnGetNumColonneSELECT;
  int vnGetNumColonneSELECT(const vj::COpExpression*) const override { return -1; }
  vj::ILocale* piGetGlobalCollator() override { return m_pi; }
  void vGetNomUtilisateurConnexion(vj::CXYString<wchar_t>&) const override {}
  int vnNumTable(const wchar_t*) const override { return -1; }
  int vnNumTableParNom(const wchar_t*) const override { return -1; }
  vj::CInfoFrom* vpclGetTable(int) override { return nullptr; }
  vj::ICommandeForOp* vpclGetRequetePrincipale() const override { return nullptr; }
  const wchar_t* vpszGetAliasTableFromRubrique(const wchar_t*) override { return nullptr; }
  int vnAjouteAccesQB(const wchar_t*, const wchar_t*, int, bool) override { return -1; }
  vj::CInfoAccesQB* vpclGetAccesQB(int) override { return nullptr; }

 private:
  vj::ILocale* m_pi;
};

// The units a key form of these bytes holds.
std::vector<unsigned short> Unites(const uint8_t* p, size_t n) {
  std::vector<unsigned short> tab(n >= 2 ? n / 2 : 0);
  if (!tab.empty()) std::memcpy(tab.data(), p, tab.size() * 2);
  return tab;
}

void Binaire(vj::CAny* pcl, const uint8_t* p, size_t n) {
  pcl->__SetType(28);
  pcl->pclGetKind()->SetValue(p, static_cast<unsigned long>(n));
  pcl->SetFlags(0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  if (nTaille < 1) return 0;
  vj::fuzz::InstalleAllocateurChaines();
  const bool bNull = pData[0] == 255;
  const size_t n1 = std::min<size_t>(bNull ? 0 : pData[0], nTaille - 1);
  const uint8_t* p1 = pData + 1;
  const uint8_t* p2 = p1 + n1;
  const size_t n2 = nTaille - 1 - n1;

  CCollateurUnites clCollateur;
  CCommandeCollateur clCommande(&clCollateur);
  auto* pclNoeud = new vj::COpExpression(vj::op::kEGAL, nullptr, nullptr, &clCommande);
  pclNoeud->dwAddRef();
  vj::CAny a;
  vj::CAny b;
  Binaire(&a, p1, n1);
  Binaire(&b, p2, n2);
  if (bNull) b.SetNull(true);
  const int r = pclNoeud->_eCompUnicode(a, b, 1);
  Verifie(clCollateur.m_tab1 == Unites(p1, n1));
  Verifie(clCollateur.m_tab2 == (bNull ? std::vector<unsigned short>{} : Unites(p2, n2)));
  Verifie(r == (clCollateur.m_tab1 == clCollateur.m_tab2 ? 0 : (clCollateur.m_tab1 < clCollateur.m_tab2 ? -1 : 1)));
  signed char bEgal = -1;
  Verifie(pclNoeud->nEgaliteUnicode(a, b, &bEgal, 1) == 0);
  Verifie((bEgal != 0) == (r == 0));
  pclNoeud->dwRelease();
  return 0;
}
