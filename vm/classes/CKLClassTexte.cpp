// Text conversion of members: one element's member memory to one line of
// text (the members' texts joined by a separator) and back. Only the
// class's own members, in declaration order; static ones are skipped but
// keep their position (a separator still precedes the member after them).
#include <string>

#include "util/any/CAny.h"
#include "util/errors/CXError.h"
#include "util/strings/CXYString.h"
#include "vm/Source/CConversionInvalide.h"
#include "vm/Source/CVM.h"
#include "vm/Source/Conversion.h"
#include "vm/Source/VMstack.h"
#include "vm/classes/CKLClass.h"
#include "vm/module/ErrorDef0.h"
#include "vm/types/CMemoireKL.h"
#include "vm/variables/CVariable.h"

namespace vj {

extern const _stMyModuleInfo gstMyModuleInfo0;

namespace {

constexpr int kLIEU_EN_CHAINE = 82;
constexpr int kLIEU_DEPUIS_CHAINE = 83;
constexpr u16 kTYPE_CHAINE = 16;
constexpr int kSTATUT_ECHEC = 99;  // a conversion status above is a failure

// Fills nothing unless both the machine and the error are given, so a caller that passes null for
// either learns of the failure only from the false result.
void ErreurConversion(const CInfoMembre& clMembre, int nLieu, CVM* pclVM, CXError* pclErreur) {
  if (pclVM == nullptr || pclErreur == nullptr) return;
  CConversionInvalide(clMembre.clType)
      .RemplitErreur(pclErreur, static_cast<EUEL>(nLieu), static_cast<unsigned int>(ERR_VM_TABLEAU_SANS_TEXTE));
}

// One member's text appended.
bool bTexteMembre(const CInfoMembre& clMembre, const unsigned char* pby, CXYString<wchar_t>& clTexte, CVM* pclVM,
                  CXError* pclErreur) {
  const CMemoireKL::EConvertibleChaine e = CMemoireKL::eTypeConvertibleChaine(clMembre.clType);
  if (e == CMemoireKL::ECC_DIRECT) {
    void* pResultat = nullptr;
    // The direct route works from the member's bytes and its masked type alone, with no variable
    // and no machine. A status of 99 still yields text; 100 sends the member to the slot route
    // below.
    const int n = nConversionDepassementEx(pby, clMembre.clType.wGetTypeMasque(), &pResultat, kTYPE_CHAINE, 1);
    if (n <= kSTATUT_ECHEC) {
      CXYString<wchar_t> s;
      s.nAffecteConversion(static_cast<const wchar_t*>(pResultat), -1);
      // The result is released only once s has been filled from it. The failure path makes the
      // same call, so both ways out of the direct route end the conversion.
      FinConversion(&pResultat, kTYPE_CHAINE);
      clTexte.nConcat(s);
      return true;
    }
    // Without the machine's conversion routine: through a slot.
    FinConversion(&pResultat, kTYPE_CHAINE);
  }
  switch (e) {
    // A direct type gets here only after its conversion failed, since success has already
    // returned.
    case CMemoireKL::ECC_DIRECT:
    case CMemoireKL::ECC_TEMPORAIRE: {
      // The const is cast away because the factory takes a writable pointer; the variable is only
      // pushed into the slot here, never assigned.
      CVariable* pclVar = CVariable::s_pclCreeVarTemp(clMembre.clType, const_cast<unsigned char*>(pby), nullptr,
                                                      &clMembre.clAttributs, 0);
      if (pclVar == nullptr) return false;
      CSLevel clNiveau;
      CXYString<wchar_t> s;
      // The result is kept rather than returned at once, so that the variable is released and the
      // slot purged on failure too. Text is appended only when both the push and the conversion
      // succeed.
      bool b = pclVar->vbEmpile(&clNiveau, pclVM, pclErreur, 0);
      pclVar->vRelease();
      b = b && clNiveau.bGetStringConversion(s, 0, nullptr, pclErreur);
      clNiveau.Purge(pclVM);
      if (b) clTexte.nConcat(s);
      return b;
    }
    default:
      ErreurConversion(clMembre, kLIEU_EN_CHAINE, pclVM, pclErreur);
      return false;
  }
}

}  // namespace

// Appends to clTexte without clearing it. When a member fails, the texts and separators already
// added stay there, so the caller must discard the text on false.
bool CKLClass::bConvertitMembresClasseEnChaine(const unsigned char* pbyMembres, CXYString<wchar_t>& clTexte,
                                               const wchar_t* pszSeparateur, CVM* pclVM, CXError* pclErreur) {
  if (pbyMembres == nullptr) return false;
  const CXYString<wchar_t> sSeparateur(pszSeparateur != nullptr ? pszSeparateur : L"");
  for (int i = 0; i < nGetNbMembre(); ++i) {
    const CInfoMembre* p = pclGetMembreIndice(i);
    if (p == nullptr || p->bGlobal()) continue;
    // The test is on the member's index, not on what has been written: members A, static S, B with
    // ";" give "A;B", while static S, B gives ";B".
    if (i != 0) clTexte.nConcat(sSeparateur);
    if (!bTexteMembre(*p, pbyMembres + p->nOffset, clTexte, pclVM, pclErreur)) return false;
  }
  return true;
}

// Returns true even when the line has fewer fields than the class has members; those left over
// keep their values. A null line counts as an empty one, which offers one empty field.
bool CKLClass::bConvertitChaineEnMembresClasse(unsigned char* pbyMembres, const wchar_t* pszLigne,
                                               const wchar_t* pszSeparateur, int nNbChamp, CVM* pclVM,
                                               CXError* pclErreur) {
  if (pbyMembres == nullptr) return false;
  const std::wstring sLigne = pszLigne != nullptr ? pszLigne : L"";
  const std::wstring sSeparateur = pszSeparateur != nullptr ? pszSeparateur : L"";
  std::size_t nPosition = 0;
  bool bFin = false;
  int nChamp = 0;
  // A negative nNbChamp sets no limit and 0 assigns nothing. With "a;b", separator ";" and three
  // instance members, the first two are assigned, then bFin stops the loop before the third.
  for (int i = 0; i < nGetNbMembre() && !bFin && (nNbChamp < 0 || nChamp < nNbChamp); ++i) {
    const CInfoMembre* p = pclGetMembreIndice(i);
    if (p == nullptr || p->bGlobal()) continue;
    // The refusal stops the line here, but members assigned by earlier turns keep their new
    // values.
    if (CMemoireKL::eTypeConvertibleChaine(p->clType) > CMemoireKL::ECC_DIRECT) {
      ErreurConversion(*p, kLIEU_DEPUIS_CHAINE, pclVM, pclErreur);
      return false;
    }
    // Searching for an empty separator would match at nPosition every time and never advance, so
    // the whole line is then taken as one field.
    std::size_t nFin = sSeparateur.empty() ? std::wstring::npos : sLigne.find(sSeparateur, nPosition);
    if (nFin == std::wstring::npos) {
      nFin = sLigne.size();
      bFin = true;
    }
    CXYString<wchar_t> s;
    s.nAffecteConversion(sLigne.c_str() + nPosition, static_cast<int>(nFin - nPosition));
    CAny clValeur;
    clValeur.__SetType(kTYPE_CHAINE);
    clValeur.pclGetKind()->SetValue(&s);
    clValeur.SetFlags(static_cast<u16>(clValeur.nGetFlags() & ~0x0500u));
    CVariable* pclVar = CVariable::s_pclCreeVarTemp(p->clType, pbyMembres + p->nOffset, nullptr, &p->clAttributs, 0);
    if (pclVar != nullptr) {
      // A field that cannot be assigned does not stop the line.
      CXError clIgnore(&gstMyModuleInfo0);
      pclVar->vbAffecteAny(clValeur, pclVM, &clIgnore);
      pclVar->vRelease();
    }
    // After the last field this may point past the end of the line, which does no harm because
    // bFin ends the loop before it is used again.
    nPosition = nFin + sSeparateur.size();
    // Counts the fields consumed, whether or not the assignment worked; static members are not
    // counted.
    ++nChamp;
  }
  return true;
}

}  // namespace vj
