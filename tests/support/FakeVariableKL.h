// CFakeVariableKL: a variable of the language as a component receives it:
// it holds one dynamic value, read by bRecupere and written by bAffecte,
// answers the variable kind it is given (13: a bare value, the kind of an
// expression) and counts its references. m_bRefuseLecture and
// m_bRefuseAffectation make the read or the write fail with error
// m_nErreur.
#pragma once

#include "db/module/CXErrorModule7.h"
#include "include/IKLVariable.h"
#include "util/any/CAny.h"
#include "util/errors/CXError.h"

namespace vj::test {

// Only bRecupere and bAffecte move the value; the other accessors answer constants or the state
// held here. The fields are public so that a test can set the refusals and read the counts
// directly.
class CFakeVariableKL : public IKLVariable {
 public:
  explicit CFakeVariableKL(const CAny& cl = CAny(), int eGenre = 0) : m_clValeur(cl), m_eGenre(eGenre) {}
  virtual ~CFakeVariableKL() = default;
  int AddRef() override { return ++m_nReferences; }
  // Reaching 0 deletes nothing: whoever created the variable keeps ownership. The count starts at
  // 0, so it returns to 0 when references balance.
  int Release() override { return --m_nReferences; }
  bool bAccessible() override { return true; }
  // Follows the value held now, so it may change after bAffecte, whereas eGetType keeps answering
  // m_eGenre.
  unsigned short wGetFullType() override { return m_clValeur.nGetType(); }
  bool bAffecte(const CAny* pclValeur, CXError* pclErreur) override {
    // Counted before the refusal test, so m_nAffectations includes failed writes.
    ++m_nAffectations;
    if (m_bRefuseAffectation) return __bRefuse(pclErreur);
    // Reached only when the write is accepted: a refused one leaves the old value in place.
    // pclValeur must not be null here.
    m_clValeur = *pclValeur;
    return true;
  }
  int eGetType() override { return m_eGenre; }
  bool bRecupere(CAny* pclValeur, CXError* pclErreur) override {
    // On refusal the caller's pclValeur is left as it was.
    if (m_bRefuseLecture) return __bRefuse(pclErreur);
    *pclValeur = m_clValeur;
    return true;
  }
  // This answer, with the zero dimensions and null table below, presents the variable as no array,
  // even if the value held is one.
  unsigned int nGetTypeTableau() override { return kTABLEAU_AUCUN; }
  int nGetDimension() override { return 0; }
  int nGetNbDim() override { return 0; }
  const int* pnGetTabDim() override { return nullptr; }
  unsigned short wGetFullTypeElement() override { return 0; }
  // The array, member and column checks answer 1, 2 and 3 whatever they are asked, and record no
  // error.
  int nVerifieValiditeTableau(unsigned int, CXError*) override { return 1; }
  int nVerifieValiditeMembre(const wchar_t*, unsigned int, CXError*) override { return 2; }
  int nVerifieValiditeColonne(int, unsigned int, CXError*) override { return 3; }
  // Indexed and converting accesses, like the array operations below, fail without touching their
  // outputs or the error object, unlike a refusal by bRecupere or bAffecte.
  bool bRecupereDoubleGRF(double*, STAccesIndice*, CXError*) override { return false; }
  bool bRecupereConversion(CAny*, unsigned short, CXError*) override { return false; }
  bool bRecupereChaineGRF(CXYString<wchar_t>*, STAccesIndice*, CXError*) override { return false; }
  unsigned int uGetVersion() override { return 6; }
  unsigned int uActionGenerique(unsigned int, unsigned int) override { return 0; }
  int nVerifieValiditeMembreType(const wchar_t*, unsigned short*, unsigned int, CXError*) override { return 2; }
  bool bRecupereValeur(CAny*, STAccesIndice*, CXError*) override { return false; }
  bool bAffecteValeur(CAny*, STAccesIndice*, CXError*) override { return false; }
  bool bTableau_SupprimeTout(IVM*, CXError*) override { return false; }
  bool bTableau_Redimensionne1(int, IVM*, CXError*) override { return false; }
  bool bTableau_SupprimeTouteLigne(IVM*, CXError*) override { return false; }
  bool bTableau_Redimensionne2(int, IVM*, CXError*) override { return false; }
  bool bTableau_Redimensionne2(int, int, IVM*, CXError*) override { return false; }
  const wchar_t* pszGetNom() override { return L"v"; }
  int nGetNbMembre() override { return 0; }
  const wchar_t* pszGetNomMembre(int) override { return nullptr; }
  const wchar_t* pszGetNomCompletSansParent() override { return L"v"; }
  const wchar_t* pszGetNomContexteEtParent() override { return L"v"; }
  unsigned int dwGetTypeParent() override { return 0; }
  // Both serialisation calls answer 0 and leave the buffer, the error and the int output
  // untouched.
  int nSerialiseValeur(CSimpleBuffer*, unsigned int, CXError*, int*) override { return 0; }
  int nDeserialiseValeur(const CSimpleBuffer*, unsigned int, CXError*, int*) override { return 0; }

  CAny m_clValeur;
  int m_eGenre = 0;
  int m_nReferences = 0;
  int m_nAffectations = 0;
  bool m_bRefuseLecture = false;
  bool m_bRefuseAffectation = false;
  // Shared by read and write refusals; a test that expects another code sets it before the call.
  unsigned int m_nErreur = 70108;

 private:
  bool __bRefuse(CXError* pclErreur) const {
    // The code is recorded against the module information of gstMyModuleInfo7. With a null
    // pclErreur the refusal still answers false, only without details.
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, m_nErreur);
    return false;
  }
};

}  // namespace vj::test
