/*
 * Builds the SQL library's errors and carries them across its boundaries. A failure met while
 * handling a query is thrown by __xThrowErrorSQLSignature, which starts from the error stored in
 * the CGestionErreur if there is one, sets the user message, then has __AddPosition attach the
 * place and an extract of the text. At a boundary, bExceptionVersAppelant turns the exception
 * being handled into a filled error object and false, while xExceptionEnErreurSQL turns it into a
 * thrown CXError. Both rethrow the current exception to learn its type, so they may be called only
 * from inside a catch handler.
 */
#include "sql/module/ErreurSQL.h"

#include <cstdarg>
#include <cwchar>
#include <cwctype>
#include <new>

#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "util/errors/ModuleCourant.h"
#include "util/errors/UserErrors.h"
#include "util/platform/WinPrintf.h"

namespace vj {

namespace {

constexpr unsigned int kMESSAGE_LIGNE_COLONNE = 8842;
constexpr unsigned int kMESSAGE_EXTRAIT = 8843;
constexpr unsigned int kMESSAGE_LIGNE_COLONNE_EXTRAIT = 8844;
constexpr int kPAS_CONTEXTE = 20;  // moves of each context cursor, twice

bool bErreurSQLBlanc(wchar_t c) { return std::iswspace(static_cast<wint_t>(c)) != 0; }

}  // namespace

// A formatting result of zero or less gives an empty reference instead of an exception, so error
// building goes on without it.
std::wstring sReferenceSQL(unsigned int nFamille, unsigned int nNumero) {
  const wchar_t* pszNom = CModuleCourant::pszGetNomCourt();
  wchar_t sz[kTAILLE_REFERENCE_IE];
  const int n = snwprintfWin(sz, kTAILLE_REFERENCE_IE, kFORMAT_REFERENCE_IE, pszNom, nFamille, nNumero, pszNom,
                              gstMyModuleInfo28.pszVersion);
  return n > 0 ? std::wstring(sz, static_cast<std::size_t>(n)) : std::wstring();
}

bool __bGetLineCol(const wchar_t* pszTexte, int nOffset, int* pnLigne, int* pnColonne) {
  int nLigne = 1;
  int nColonne = 1;
  for (int i = 0; i < nOffset; ++i) {
    if (pszTexte[i] == L'\0') return false;
    if (pszTexte[i] == L'\n') {
      ++nLigne;
      nColonne = 1;
    } else {
      ++nColonne;
    }
  }
  *pnLigne = nLigne;
  *pnColonne = nColonne;
  return true;
}

// nDebut and nFin are both inclusive offsets. In "SELECT A FROM T", 7 and 7 give "SELECT >>>>A<<<<
// FROM T".
bool __bExtraitCode(const wchar_t* pszTexte, int nDebut, int nFin, std::wstring* psExtrait) {
  const long nLongueur = static_cast<long>(std::wcslen(pszTexte));
  // This check keeps the subtractions below from going negative; psExtrait is left untouched on
  // refusal.
  if (nDebut < 0 || nLongueur <= nDebut || nLongueur <= nFin || nDebut > nFin) return false;
  // Before: back to the line's start or about 20 characters, then to the
  // start of the word reached.
  long c = nDebut;
  if (nDebut > 0) {
    c = nDebut - 1;
    for (int k = 0; k < kPAS_CONTEXTE && c != 0 && pszTexte[c] != L'\n'; ++k) --c;
    // The second run is bounded too, so a very long word cannot stretch the extract: at most 41
    // characters come before the marked part and 40 after it.
    for (int k = 0; k < kPAS_CONTEXTE && c > 0 && pszTexte[c] != L'\n' && !bErreurSQLBlanc(pszTexte[c - 1]); ++k) --c;
    // The cursor stopped on the previous line's break, which must stay out of the extract.
    if (pszTexte[c] == L'\n') ++c;
  }
  // After: up to the line's end or about 20 characters, then to the end of
  // the word reached.
  long f = static_cast<long>(nFin) + 1;
  for (int k = 0; k < kPAS_CONTEXTE && f < nLongueur && pszTexte[f] != L'\n'; ++k) ++f;
  for (int k = 0; k < kPAS_CONTEXTE && f < nLongueur && pszTexte[f] != L'\n' && !bErreurSQLBlanc(pszTexte[f]); ++k) ++f;
  std::wstring s(pszTexte + c, static_cast<std::size_t>(nDebut - c));
  s += L">>>>";
  s.append(pszTexte + nDebut, static_cast<std::size_t>(nFin - nDebut + 1));
  s += L"<<<<";
  s.append(pszTexte + nFin + 1, static_cast<std::size_t>(f - nFin - 1));
  *psExtrait = std::move(s);
  return true;
}

void __AddPosition(CXError* pclErreur, const CGestionErreur* pclGestion, const wchar_t* pszRequete,
                   signed char bLigneColonne) {
  const tagRECT& st = pclGestion->stGetPosition();
  // Four zeros stand for "no position recorded".
  if (st.left == 0 && st.top == 0 && st.right == 0 && st.bottom == 0) return;
  // Four 32-bit numbers of at most 11 characters, three tabs and the terminator need 48 places.
  wchar_t szPosition[64];
  std::swprintf(szPosition, 64, L"%d\t%d\t%d\t%d", st.top, st.left, st.bottom, st.right);
  pclErreur->AddInfo(CXError::EIT_POSITION_ERREUR, szPosition);
  if (pszRequete == nullptr || *pszRequete == L'\0') return;
  int nLigne = 0;
  int nColonne = 0;
  // left and right serve as character offsets into the query. If left lies past the end, bLigne is
  // false and the zeros are never shown.
  const bool bLigne = bLigneColonne && __bGetLineCol(pszRequete, st.left, &nLigne, &nColonne);
  std::wstring sExtrait;
  if (__bExtraitCode(pszRequete, st.left, st.right, &sExtrait)) {
    if (bLigne) {
      pclErreur->AddUserMessage(&gstMyModuleInfo28, kMESSAGE_LIGNE_COLONNE_EXTRAIT, nLigne, nColonne,
                                sExtrait.c_str());
    } else {
      pclErreur->AddUserMessage(&gstMyModuleInfo28, kMESSAGE_EXTRAIT, sExtrait.c_str());
    }
  } else if (bLigne) {
    pclErreur->AddUserMessage(&gstMyModuleInfo28, kMESSAGE_LIGNE_COLONNE, nLigne, nColonne);
  }
}

void __xThrowErrorSQLSignature(const wchar_t* pszRequete, signed char bLigneColonne, CGestionErreur* pclGestion,
                            unsigned int nFamille, unsigned int nNumero, unsigned int nUserError, const char* pszSignature,
                            ...) {
  _CXErrorModule28 clErreur;
  CXError* pclEnregistre = pclGestion != nullptr ? pclGestion->pclPrendErreur() : nullptr;
  if (pclEnregistre != nullptr) {
    // The stored error was handed over by pclPrendErreur, so it is copied first, then freed here.
    clErreur.LightCopy(pclEnregistre);
    delete pclEnregistre;
  }
  // The variable arguments must match pszSignature in number and type, as the compiler cannot
  // check them.
  va_list args;
  va_start(args, pszSignature);
  clErreur.ChangeUserErrorListSignature(&gstMyModuleInfo28, nUserError, pszSignature, args);
  va_end(args);
  // The reference is added only when no stored error was taken over.
  if (pclEnregistre == nullptr) clErreur.AddDebugMessageNoFormat(sReferenceSQL(nFamille, nNumero).c_str());
  if (pclGestion != nullptr) {
    if (pclGestion->pszGetTable() != nullptr) clErreur.AddInfo(CXError::EIT_LOGICALTABLENAME, pclGestion->pszGetTable());
    if (pclGestion->pszGetColonne() != nullptr) clErreur.AddInfo(CXError::EIT_ITEMNAME, pclGestion->pszGetColonne());
    if (pclGestion->nGetEntree() == kENTREE_SQL_NIVEAU_2) clErreur.SetErrorLevel(CXError::ERRORLEVEL_2);
    __AddPosition(&clErreur, pclGestion, pszRequete, bLigneColonne);
  }
  throw clErreur;
}

void xThrowErrorSQL(CXError* pclErreur, signed char bDeplace) { throw _CXErrorModule28(pclErreur, bDeplace); }

// Always returns false, so a caller can fill the error and return failure in one statement.
bool bErreurSQLVersAppelant(CXError& clErreur, CXError* pclAppelant) {
  if (pclAppelant != nullptr) pclAppelant->LightCopy(&clErreur);
  return false;
}

bool bExceptionVersAppelant(CXError* pclAppelant, unsigned int nFamille, unsigned int nNumero) {
  try {
    throw;
  } catch (CXError& e) {
    return bErreurSQLVersAppelant(e, pclAppelant);
  } catch (const std::bad_alloc&) {
    // Memory has run out, so no message is formatted on this path.
    if (pclAppelant != nullptr) pclAppelant->SetErrorNoMemory();
  } catch (...) {
    if (pclAppelant == nullptr) return false;
    try {
      _CXErrorModule28 clErreur;
      clErreur.ChangeUserError(&gstMyModuleInfo28, ERRSQL_INTERNE, L"##InternalError##");
      clErreur.AddDebugMessageNoFormat(sReferenceSQL(nFamille, nNumero).c_str());
      pclAppelant->LightCopy(&clErreur);
    } catch (...) {
      // No room to describe it: the error is still an error.
      pclAppelant->SetErrorNoMemory();
    }
  }
  return false;
}

void xExceptionEnErreurSQL(unsigned int nFamille, unsigned int nNumero) {
  try {
    throw;
  } catch (CXError&) {
    // Rethrows the same object, keeping its real type and contents; the reference numbers are then
    // unused.
    throw;
  } catch (...) {
    _CXErrorModule28 clErreur;
    bExceptionVersAppelant(&clErreur, nFamille, nNumero);
    throw clErreur;
  }
}

}  // namespace vj
