// Any SQL text through the token stream and the parse, one character a
// byte (bytes from 0x80 up become characters that the scanner reads as
// several UTF-8 bytes; a zero byte is the character 0, which a comment
// holds and anything else refuses). An input whose first byte is 0xFF is
// read past it the same way, but for the byte 0xFE, which takes the 4 bytes
// after it (little-endian) as one wide code unit of any value: surrogates,
// alone, in pairs or in the wrong order, values past U+10FFFF.
//
// A code unit that is no character (a surrogate outside a pair in its
// order, a value past U+10FFFF) is refused wherever it stands: a token
// stream that reaches the end and an accepted parse hold none. A pair is
// one character: a token's text is its slice with its pairs joined.
//
// Invariants: the token stream's positions follow each other inside the
// text (each token starts right after the previous one) and a token's text
// is its slice of the statement (less the "L" or "utf8" prefix of a
// string); the parse answers, and when it refuses, the error is a syntax
// or lexical one placed inside the text; nothing leaks (the sanitizer
// checks it). The whole grammar is reached: queries become SELECT
// statements with their clauses, joins, unions and sub-queries, INSERT,
// UPDATE and DELETE their statements (written back as their duplicates
// are), the other statements meet the builders that come later (the
// not-supported error),
// bare conditions and expressions become trees; such a tree without literals, written back as
// text and read again, gives the same text. The machine library is bound
// for the process, as the machine binds a library holding values: the
// literals of a sub-query (which the tree's walk does not reach) are
// written with their digits and read back with the rest.
#include <dlfcn.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/FuzzVerifie.h"
#include "fuzz/sql/UtilMoteurChaines.h"
#include "include/ITTableau.h"
#include "sql/expressions/COpExpression.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/parser/CParserSql.h"
#include "sql/parser/SectionCritique.h"
#include "sql/parser/SqlGrammaire.h"
#include "sql/statements/CRequeteCreateView.h"
#include "sql/statements/CRequeteDelete.h"
#include "sql/statements/CRequeteExplain.h"
#include "sql/statements/CRequeteInsert.h"
#include "sql/statements/CRequeteSelect.h"
#include "sql/statements/CRequeteUpdate.h"
#include "util/any/LiaisonVM.h"
#include "util/errors/ModuleInfo.h"

namespace {

using vj::fuzz::CUtilMoteur;
using vj::fuzz::Verifie;

// The errors a parse may end with: not supported (0), syntax (1),
// lexical (2, 14, 39), an aggregate out of place (23), a second partial
// selection (41), a contains or
// starts-with pattern that is no literal (44, 45), a base name on a column
// (47), an index on a function name (48), GRANT's WITH GRANT OPTION (68).
bool bErreurDuParse(int n) {
  return n == 0 || n == 1 || n == 2 || n == 14 || n == 23 || n == 39 || n == 41 || n == 44 || n == 45 || n == 47 || n == 48 ||
         n == 68;
}

// The machine library bound once for the process: its string allocator
// becomes this process's and its conversions give the values their texts.
void LieMachine() {
  static const bool s_b = [] {
    void* h = dlopen(VJ_MACHINE_PATH, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (h == nullptr) return false;
    if (const auto pfnInit = reinterpret_cast<bool (*)(void*)>(dlsym(h, "bInitLibrary"))) pfnInit(h);
    if (const auto pfnExecution = reinterpret_cast<vj::PFN_Execution>(dlsym(h, "Execution"))) {
      auto* pi = reinterpret_cast<vj::IStrMemAlloc*>(
          pfnExecution(3053, reinterpret_cast<void*>(static_cast<std::intptr_t>(vj::INFOVM_STR_MEM_ALLOC))));
      if (pi != nullptr) vj::CInformationModule::ms_piStrMemAlloc = pi;
    }
    if (vj::CInformationModule::ms_piStrMemAlloc == nullptr) vj::fuzz::InstalleAllocateurChaines();
    return vj::bInitKLConvFromVM(h, 2, 1) && vj::bInitKLCalcFromVM(h, 2, 1);
  }();
  Verifie(s_b);
}

// Whether no literal stands in the tree's walk (a sub-query's literals lie
// beyond it: written through the machine's conversions), nor a LIKE, whose
// pattern is one. A column or a called name of no text ("" or []) is
// written quoted and read back the same: the tree is checked.
bool bSansLitteral(const vj::COpExpression* pcl) {
  if (pcl == nullptr) return true;
  if (pcl->eGetOperateur() == vj::op::kLITTERAL || pcl->eGetOperateur() == vj::op::kLIKE) return false;
  unsigned int n = 0;
  while (const vj::COpExpression* pclOp = pcl->vpclGetOperande(n)) {
    if (!bSansLitteral(pclOp)) return false;
  }
  return true;
}

// The tree a bare text became, written back; empty when none, or when it
// holds a literal.
std::wstring sEcrit(const std::wstring& sTexte, bool* pbAccepte) {
  vj::CSqlErreur clErreur;
  vj::CParserSql clParser(vj::CXYString<wchar_t>(sTexte.c_str(), static_cast<int>(sTexte.size())), 0, nullptr,
                          vj::eOptimiseurNouveau, 0, &clErreur, 1, 0);
  *pbAccepte = vj::SectionCritique_bParse(&clParser);
  if (!*pbAccepte) {
    Verifie(clErreur.bErreurLevee());
    Verifie(bErreurDuParse(clErreur.nGetEntree()));
    const vj::tagRECT& stPosition = clErreur.stGetPosition();
    Verifie(stPosition.left >= 0 && stPosition.right <= static_cast<long>(sTexte.size()));
    return L"";
  }
  Verifie(!clErreur.bErreurLevee());
  // A query's SELECT writes itself back and answers its enumerations.
  for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
    auto* pclSelect = dynamic_cast<vj::CRequeteSelect*>(clParser.pclGetRequete(i));
    if (pclSelect == nullptr) continue;
    vj::CXYString<wchar_t> s;
    pclSelect->bGetSQL(&s, 1);
    Verifie(pclSelect->nGetNbReqUnion() == pclSelect->nGetNbUnion() + 1);
    vj::ITTableau<vj::IExpOpExpression*>* piOn = pclSelect->vpiEnumJointureON(1);
    Verifie(piOn != nullptr);
    piOn->vRelease();
    if (vj::ITTableau<vj::IInfoJointure*>* pi = pclSelect->piGetListeInfoJointure()) {
      Verifie(pi->vnGetNbElement() == pclSelect->nGetNbJointures());
      pi->vRelease();
    }
  }
  // A statement that writes gives the text its duplicate gives; an
  // insertion counts no row it has not whole.
  for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
    auto* pclRub = dynamic_cast<vj::CCommandeSqlRub*>(clParser.pclGetRequete(i));
    const int e = pclRub != nullptr ? pclRub->eGetType() : 0;
    if (e != vj::ICommandeSql::kINSERT && e != vj::ICommandeSql::kUPDATE && e != vj::ICommandeSql::kDELETE) continue;
    if (auto* pclInsert = dynamic_cast<vj::CRequeteInsert*>(pclRub)) {
      const vj::CTableauInsertion& cl = pclInsert->clGetInsertions();
      Verifie(pclInsert->piGetInsert()->nNbListeInsert() * cl.nGetParListe() <= cl.nGetNb());
    }
    vj::CXYString<wchar_t> s1;
    const bool b1 = pclRub->bGetSQL(&s1, 0);
    vj::CCommandeSqlRub* pclCopie = pclRub->xpclGetDuplicate(0);
    pclCopie->dwAddRef();
    vj::CXYString<wchar_t> s2;
    const bool b2 = pclCopie->bGetSQL(&s2, 0);
    Verifie(b1 == b2);
    if (b1) Verifie(std::wstring(s1.pszGet() != nullptr ? s1.pszGet() : L"") == (s2.pszGet() != nullptr ? s2.pszGet() : L""));
    pclCopie->vTerm(1);
    pclCopie->dwRelease();
  }
  // EXPLAIN and the view statements write themselves back from their
  // keywords; an EXPLAIN holds its SELECT.
  for (int i = 0; i < clParser.nGetNbRequete(); ++i) {
    vj::CCommandeSql* pclRequete = clParser.pclGetRequete(i);
    const vj::eTYPEREQUETE e = pclRequete->eGetTypeRequete();
    if (e != vj::eRequeteExplain && e != vj::eRequeteCreateView) continue;
    if (e == vj::eRequeteExplain) Verifie(static_cast<vj::CRequeteExplain*>(pclRequete)->pclGetRequete() != nullptr);
    vj::CXYString<wchar_t> s;
    if (!pclRequete->bGetSQL(&s, 0)) continue;
    const std::wstring sTexteEcrit = s.pszGet();
    if (e == vj::eRequeteExplain) {
      Verifie(sTexteEcrit.rfind(L"EXPLAIN ", 0) == 0);
    } else {
      Verifie(sTexteEcrit.rfind(L"CREATE ", 0) == 0 || sTexteEcrit.rfind(L"ALTER ", 0) == 0 ||
              sTexteEcrit.rfind(L"REFRESH MATERIALIZED VIEW ", 0) == 0);
    }
  }
  vj::COpExpression* pcl = clParser.pclGetExpression() != nullptr ? clParser.pclGetExpression() : clParser.pclGetFiltre();
  if (pcl == nullptr || !bSansLitteral(pcl)) return L"";
  vj::CXYString<wchar_t> s;
  if (!pcl->vbGetSQL(&s, nullptr)) return L"";
  return s.pszGet();
}

// Whether the wide code unit i of the text starts a surrogate pair in its
// order.
bool bPaire(const std::wstring& s, std::size_t i) {
  const auto c = static_cast<uint32_t>(s[i]);
  return c >= 0xD800 && c <= 0xDBFF && i + 1 < s.size() && static_cast<uint32_t>(s[i + 1]) >= 0xDC00 &&
         static_cast<uint32_t>(s[i + 1]) <= 0xDFFF;
}

// Whether the text holds a code unit that is no character.
bool bUniteInvalide(const std::wstring& s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (bPaire(s, i)) {
      ++i;
      continue;
    }
    const auto c = static_cast<uint32_t>(s[i]);
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return true;
  }
  return false;
}

// The text with each surrogate pair in its order made the character it is.
std::wstring sPairesJointes(const std::wstring& s) {
  std::wstring r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (bPaire(s, i)) {
      r.push_back(static_cast<wchar_t>(0x10000 + ((static_cast<uint32_t>(s[i]) - 0xD800) << 10) +
                                       (static_cast<uint32_t>(s[i + 1]) - 0xDC00)));
      ++i;
    } else {
      r.push_back(s[i]);
    }
  }
  return r;
}

// The text with its ASCII letters in upper case.
std::wstring sMajuscules(std::wstring s) {
  for (wchar_t& c : s) {
    if (c >= L'a' && c <= L'z') c = static_cast<wchar_t>(c - L'a' + L'A');
  }
  return s;
}

// The token stream alone, up to the end or the first error.
void VerifieJetons(const std::wstring& sTexte) {
  vj::CSqlErreur clErreur;
  vj::CParserSql clParser(vj::CXYString<wchar_t>(sTexte.c_str(), static_cast<int>(sTexte.size())), 1, nullptr,
                          vj::eOptimiseurNouveau, 0, &clErreur, 1, 0);
  vj::SQL_YYSTYPE st{};
  const long nLongueur = static_cast<long>(sTexte.size());
  long nFinPrecedente = -1;
  for (int i = 0; i <= nLongueur; ++i) {
    vj::yyltype stPosition{};
    int nCode = 0;
    try {
      nCode = clParser.nNextToken(&st, &stPosition);
    } catch (vj::CXError&) {
      Verifie(clErreur.bErreurLevee());
      const int n = clErreur.nGetEntree();
      Verifie(n == 2 || n == 14 || n == 39);
      Verifie(clErreur.stGetPosition().left >= 0 && clErreur.stGetPosition().right < nLongueur);
      return;
    }
    if (nCode == 0) {
      Verifie(!bUniteInvalide(sTexte));
      return;
    }
    // The skipped tokens lie between two tokens.
    Verifie(stPosition.first_column > nFinPrecedente);
    Verifie(stPosition.first_column <= stPosition.last_column && stPosition.last_column < nLongueur);
    nFinPrecedente = stPosition.last_column;
    const std::wstring sTranche =
        sPairesJointes(sTexte.substr(stPosition.first_column, stPosition.last_column - stPosition.first_column + 1));
    const std::wstring sJeton = clParser.clGetTokenCourant().pszGetTexte();
    if (nCode == SQL_STRINGW && sTranche.size() > sJeton.size()) {
      Verifie(sTranche.compare(sTranche.size() - sJeton.size(), sJeton.size(), sJeton) == 0);
    } else {
      Verifie(sTranche == sJeton);
    }
  }
  Verifie(false);  // more tokens than characters
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nTaille) {
  LieMachine();
  if (vj::SectionCritique_pGet() == nullptr) vj::SectionCritique_Init();
  std::wstring sTexte;
  const bool bUnites = nTaille > 0 && pData[0] == 0xFF;
  for (size_t i = bUnites ? 1 : 0; i < nTaille; ++i) {
    if (bUnites && pData[i] == 0xFE && i + 4 < nTaille) {
      const uint32_t c = static_cast<uint32_t>(pData[i + 1]) | (static_cast<uint32_t>(pData[i + 2]) << 8) |
                         (static_cast<uint32_t>(pData[i + 3]) << 16) | (static_cast<uint32_t>(pData[i + 4]) << 24);
      sTexte.push_back(static_cast<wchar_t>(c));
      i += 4;
      continue;
    }
    sTexte.push_back(static_cast<wchar_t>(pData[i]));
  }
  VerifieJetons(sTexte);

  static CUtilMoteur s_clUtil;
  if (vj::CSQLManager::s_piGetQBUtil() == nullptr) vj::CSQLManager::ms_piQBUtil.store(&s_clUtil);
  bool bAccepte = false;
  const std::wstring sPremier = sEcrit(sTexte, &bAccepte);
  if (bAccepte) Verifie(!bUniteInvalide(sTexte));
  if (!sPremier.empty()) {
    // Some written forms have no spelling the scanner reads (a negated
    // starts-with or contains, "!]=" and "!]"): those are refused; any
    // text read again gives itself, but for the case of its names (a
    // column in, written bare, is read back as the keyword's word IN: the
    // same name, names being compared ignoring case; such a tree holds no
    // literal whose case would count).
    bool bEncore = false;
    const std::wstring sSecond = sEcrit(sPremier, &bEncore);
    if (bEncore && !sSecond.empty()) Verifie(sMajuscules(sSecond) == sMajuscules(sPremier));
  }
  return 0;
}
