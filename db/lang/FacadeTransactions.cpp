#include "db/component/CComposanteQuillbase.h"
#include "db/lang/FacadeTexte.h"

// The transaction functions of the language and the station name: each
// overload calls one engine context operation. The texts a syntax lacks
// arrive as null from its stub; the file of the transaction switch is "*"
// when the call names none.

namespace vj {

bool CComposanteQuillbase::HTransactionDebut(const wchar_t* psz1, const wchar_t* psz2, const wchar_t* psz3) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionDebut(psz1, psz2, psz3); });
}

bool CComposanteQuillbase::HTransactionFin(const wchar_t* pszConnexion) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionFin(pszConnexion); });
}

bool CComposanteQuillbase::HTransactionAnnule(const wchar_t* psz1, const wchar_t* psz2) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionAnnule(psz1, psz2); });
}
bool CComposanteQuillbase::HTransactionAnnule(const wchar_t* pszConnexion, int nTransaction) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionAnnuleID(pszConnexion, nTransaction); });
}

bool CComposanteQuillbase::HTransactionIsolation(const wchar_t* pszConnexion, int nNiveau) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionIsolation(pszConnexion, nNiveau); });
}

bool CComposanteQuillbase::HTransactionInterrompue(const wchar_t* pszFichierTransaction) {
  // The answer is the operation's: whether an interrupted transaction
  // exists; false also carries a failure, whose error is handed over.
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionInterrompue(pszFichierTransaction); });
}
bool CComposanteQuillbase::HTransactionInterrompue() { return HTransactionInterrompue(nullptr); }

CXYString<wchar_t> CComposanteQuillbase::HTransactionListe(const wchar_t* pszConnexion) {
  return __sTexteMoteur(
      [&](IQBContextExtended& ctx, wchar_t** ppsz) { return ctx.bHTransactionListe(ppsz, pszConnexion); });
}

bool CComposanteQuillbase::HTransactionLibere(const wchar_t* pszFichier, long long llNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bFreeTransactionRecord(pszFichier, llNumero); });
}
bool CComposanteQuillbase::HTransactionLibere(const wchar_t* pszFichier) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHTransactionLibere(pszFichier); });
}
bool CComposanteQuillbase::HTransactionLibere() { return HTransactionLibere(nullptr); }

bool CComposanteQuillbase::HGereTransaction(const wchar_t* pszFichier, int nActive) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHGereTransaction(pszFichier, nActive != 0); });
}
bool CComposanteQuillbase::HGereTransaction(int nActive) { return HGereTransaction(L"*", nActive); }

bool CComposanteQuillbase::HPoste(const wchar_t* pszPoste) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPosteTrs(pszPoste); });
}
bool CComposanteQuillbase::HPoste(int nNumero) {
  return __bAppel([&](IQBContextExtended& ctx) { return ctx.bHPoste(nNumero); });
}

}  // namespace vj
