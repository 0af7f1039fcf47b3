// The standard properties that a variable serves itself, read and written
// by number for the push and the assignment of a variable with a selected
// property. Served here so far: the default-value flag (25) and the words
// of points and rectangles (39 to 42); every other number answers the
// error of code newer than the machine until the standard properties of
// variables are built on these two dispatchers.
#include "util/errors/CXError.h"
#include "vm/Source/CVM.h"
#include "vm/Source/VMstack.h"
#include "vm/startup/CMainVM.h"
#include "vm/variables/CVariable.h"

namespace vj {

namespace {

constexpr int kPROPRIETE_DEFAUT = 25;
constexpr int kPROPRIETE_X = 39;
constexpr int kPROPRIETE_HAUTEUR = 42;
constexpr u16 kTYPE_POINT = 150;
constexpr u16 kTYPE_RECTANGLE = 151;
// Where the error of a property the variable does not serve is placed.
constexpr int kLIEU_LECTURE = 6;
constexpr int kLIEU_ECRITURE = 5;

// The word of a point or rectangle property (39 X, 40 Y, 41 width, 42
// height); -1 when the type has none.
int nMot(int nPropriete, u16 wType) {
  if (nPropriete < kPROPRIETE_X || nPropriete > kPROPRIETE_HAUTEUR) return -1;
  const int n = nPropriete - kPROPRIETE_X;
  if (wType == kTYPE_RECTANGLE || (wType == kTYPE_POINT && n < 2)) return n;
  return -1;
}

bool bNonServie(CXError* pclErreur, CVM* pclVM, int nLieu) {
  CMainVM::RemplitErreurCPLRecente(pclErreur, CMainVM::CPL_NOUVELLE_FONCTIONNALITE,
                                   pclVM != nullptr ? static_cast<int>(pclVM->nGetVersionCode()) : 0, nLieu);
  return false;
}

}  // namespace

bool CVariable::__bGetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  if (m_nPropriete == kPROPRIETE_DEFAUT) {
    pclNiveau->SetTypeSimple(1, false);
    pclNiveau->Ecrit<u64>(0);
    pclNiveau->Ecrit<u8>((m_dwFlags & kETAT_VALEUR_DEFAUT) != 0 ? 1 : 0);
    return true;
  }
  const int nMotValeur = nMot(m_nPropriete, m_clType.wGetTypeMasque());
  if (nMotValeur < 0 || m_pbyMemoire == nullptr) return bNonServie(pclErreur, pclVM, kLIEU_LECTURE);
  i32 n = 0;
  std::memcpy(&n, m_pbyMemoire + nMotValeur * sizeof(i32), sizeof n);
  pclNiveau->SetTypeSimple(8, false);
  pclNiveau->Ecrit<u64>(0);
  pclNiveau->Ecrit<i32>(n);
  return true;
}

bool CVariable::__bSetPropriete(CSLevel* pclNiveau, CVM* pclVM, CXError* pclErreur) {
  const int nMotValeur = nMot(m_nPropriete, m_clType.wGetTypeMasque());
  if (nMotValeur < 0 || m_pbyMemoire == nullptr) return bNonServie(pclErreur, pclVM, kLIEU_ECRITURE);
  int n = 0;
  if (pclNiveau->ePrepareValeur(0, pclVM, pclErreur) == 0 || !pclNiveau->bGetIntDirect(n, 0, pclErreur)) return false;
  const i32 nValeur = n;
  std::memcpy(m_pbyMemoire + nMotValeur * sizeof(i32), &nValeur, sizeof nValeur);
  return true;
}

}  // namespace vj
