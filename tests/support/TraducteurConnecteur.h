// A native connector's translator, for the tests of the expression view: it
// writes a tree that it reads only through IExpOpExpression (never the node
// classes) in a small SQL of its own, as a connector writes its database's:
// a column as alias.column or column, with [index]; a literal as its text
// (quoted when a text, NULL when null); a parameter as :name; LIKE by the
// class of its pattern as STARTS_WITH, ENDS_WITH or CONTAINS, else LIKE
// 'pattern'; BETWEEN, IN, AND, OR and the comparisons spelled out; any other
// node as the view's SQL text. Every view it is given is released.
#pragma once

#include <string>

#include "include/IExpOpExpression.h"
#include "util/any/CAny.h"
#include "util/strings/CXYString.h"

namespace vj::test {

inline std::wstring TraduitVue(IExpOpExpression* pi);

// Translates a view and releases it ("?" for none).
inline std::wstring TraduitEtLibere(IExpOpExpression* pi) {
  if (pi == nullptr) return L"?";
  std::wstring s = TraduitVue(pi);
  pi->Release();
  return s;
}

inline std::wstring TraduitVue(IExpOpExpression* pi) {
  const int e = pi->eGetTypeExpression();
  const std::wstring sNon = pi->bOP_Not() ? L"NOT " : L"";
  switch (e) {
    case 47: {
      std::wstring s;
      if (pi->bOPCOL_IsAvecTable()) {
        const std::wstring sAlias = pi->pszOPCOL_GetNomAliasTable();
        s = (sAlias.empty() ? std::wstring(pi->pszOPCOL_GetNomTable()) : sAlias) + L".";
      }
      s += pi->pszOPCOL_GetNomRubrique();
      if (pi->nOPCOL_GetIndice() > 0) s += L"[" + std::to_wstring(pi->nOPCOL_GetIndice()) + L"]";
      return s;
    }
    case 48: {
      CAny cl;
      if (!pi->bOPLIT_GetValeur(&cl)) return L"?";
      if (cl.bEstNull()) return L"NULL";
      const u16 w = cl.nGetTypeCode();
      CXYString<wchar_t> s;
      cl.__nFillString(&s, nullptr);
      const std::wstring sTexte = s.pszGet() != nullptr ? s.pszGet() : L"";
      return w == 16 || w == 18 || w == 19 || w == 110 ? L"'" + sTexte + L"'" : sTexte;
    }
    case 49:
      return std::wstring(L":") + pi->pszOPPARAM_GetNomParam();
    case 32: {
      const std::wstring sTeste = TraduitEtLibere(pi->piGetOperande1());
      const std::wstring sMotif = pi->pszOPLIKE_LikeFormat();
      std::wstring sClasse;
      if (pi->bOPLIKE_CommencePar()) sClasse = L"STARTS_WITH";
      if (pi->bOPLIKE_FiniPar()) sClasse = L"ENDS_WITH";
      if (pi->bOPLIKE_Contient()) sClasse = L"CONTAINS";
      if (sClasse.empty()) return sTeste + L" " + sNon + L"LIKE '" + sMotif + L"'";
      return sNon + sClasse + L"(" + sTeste + L", '" + sMotif + L"')";
    }
    case 23:
      return TraduitEtLibere(pi->piGetOperande1()) + L" " + sNon + L"BETWEEN " +
             TraduitEtLibere(pi->piOPBETWEEN_BorneMin()) + L" AND " + TraduitEtLibere(pi->piOPBETWEEN_BorneMax());
    case 22: {
      unsigned int n = 0;
      std::wstring s = TraduitEtLibere(pi->piGetOperande(n)) + L" " + sNon + L"IN (";
      bool bPremier = true;
      while (IExpOpExpression* piValeur = pi->piGetOperande(n)) {
        if (!bPremier) s += L", ";
        bPremier = false;
        s += TraduitEtLibere(piValeur);
      }
      return s + L")";
    }
    case 9: case 10: case 11: case 12: case 13: case 14: case 24: case 25: {
      static const wchar_t* const tabOps[] = {L"=", L"<>", L"<", L"<=", L">", L">="};
      const std::wstring sOp = e == 24 ? L"AND" : e == 25 ? L"OR" : tabOps[e - 9];
      return L"(" + TraduitEtLibere(pi->piGetOperande1()) + L" " + sOp + L" " + TraduitEtLibere(pi->piGetOperande2()) +
             L")";
    }
    default: {
      const wchar_t* psz = pi->pszGetExpression();
      return psz != nullptr ? psz : L"?";
    }
  }
}

}  // namespace vj::test
