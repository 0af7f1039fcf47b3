/*
 * Runs functions and constants of the KL language, and stored functions, as nodes of an SQL
 * expression. The check settles types and, for a language function, asks the dynamic compiler for
 * its identifying words and binds a machine from the statement; evaluation then passes the
 * arguments to that machine or to the attached procedure and casts the result where the node is a
 * root. The shared base owns the argument list, walks it, compares and writes it, and guards a
 * node against being entered while it is running. A constant is read from the compiler once, at
 * the check, and afterwards only copied out.
 */
#include "sql/functions/CGenericFunction.h"

#include <cwchar>
#include <memory>
#include <new>

#include "db/items/CInfoType.h"
#include "include/ICompilateurDynamique.h"
#include "include/IItemData.h"
#include "include/IQBUtil.h"
#include "include/IVM.h"
#include "sql/expressions/CColonne.h"
#include "sql/expressions/CCorrecteurSql.h"
#include "sql/expressions/COpColonne.h"
#include "sql/functions/CParameterList.h"
#include "sql/manager/CSQLManager.h"
#include "sql/module/CGestionErreur.h"
#include "sql/module/ErrorDef28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ModuleBase28.h"
#include "sql/statements/ICommandeForOp.h"
#include "sql/statements/CCommandeSql.h"
#include "util/strings/CXYString.h"

namespace vj {

namespace {

constexpr eOPEXPRESSION kFONCTION_KL = 73, kFONCTION_STOCKEE = 74;

void Concat(CXYString<wchar_t>* pcl, const wchar_t* psz) { pcl->nConcat(psz, static_cast<int>(std::wcslen(psz))); }
void Concat(CXYString<wchar_t>* pcl, const std::wstring& s) { pcl->nConcat(s.c_str(), static_cast<int>(s.size())); }

// A stored function's name, cleaned of its quotes or brackets by the
// parser, written as the statement's other names are: quoted when it must
// be, so that a name of no text ("") or one holding a blank reads back as
// the same name, not as a bare parenthesis or two words. A language
// function's name is its token's text as written (quotes kept) and is
// written as it stands.
void EcritNomStocke(const std::wstring& sNom, CXYString<wchar_t>* pcl) { CColonne::AvecSeparateurEspace(sNom.c_str(), pcl); }

// The lengths are compared first, so the loop can index both names with one counter. Case is
// folded one character at a time.
bool bMemeNomSansCasse(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(static_cast<wint_t>(a[i])) != std::towupper(static_cast<wint_t>(b[i]))) return false;
  }
  return true;
}

// The language's functions that an SQL function duplicates: (first word,
// second word) and the SQL function's name.
struct stDoublon {
  int nMot1;
  int nMot2;
  const wchar_t* pszSQL;
};
// The words are those the compiler gives in anIdentifiant. For example, a function described with
// first words 0 and 27 is reported as a duplicate of RIGHT.
constexpr stDoublon kDOUBLONS[] = {
    {0, 27, L"RIGHT"},  {0, 29, L"LEFT"},  {0, 32, L"UPPER"},  {0, 33, L"SUBSTRING"},   {0, 34, L"LOWER"},
    {0, 36, L"POSITION"}, {0, 37, L"REPLACE"}, {0, 40, L"TRIM"}, {0, 41, L"CHARACTER_LENGTH"},
    {3, 0, L"ABS"},     {3, 1, L"EXP"},    {3, 2, L"ROUND"},   {3, 4, L"FLOOR"},       {3, 5, L"POWER"},
    {3, 6, L"SQRT"},    {3, 7, L"LN"},     {3, 8, L"LOG10"},   {3, 9, L"COS"},         {3, 10, L"SIN"},
    {3, 11, L"TAN"},    {3, 13, L"ASIN"},  {3, 14, L"ACOS"},   {3, 15, L"ATAN"},       {3, 73, L"ATAN2"},
    {8, 219, L"GREATEST"}, {8, 220, L"LEAST"},
};

// An error of this library that the caller's error object receives: a copy
// of it, else the failure of the named function.
[[noreturn]] void xLanceCopie(CXError* pclErreur, const std::wstring& sNom) {
  // Code 0 means that the error object was never filled; the general error then names the
  // function, so the caller never receives an empty error.
  if (pclErreur != nullptr && pclErreur->nGetUserErrorCode() != 0) xThrowErrorSQL(pclErreur, 0);
  xThrowErrorSQL(9, 2, ERRSQL_FONCTION, sNom.c_str());
}

}  // namespace

ICompilateur* pclGetCompilateurDynamique(CXError* pclErreur) {
  // Without the utility object null comes back and pclErreur stays untouched, which is why callers
  // test the error code and fill in an error of their own.
  IQBUtil* pi = CSQLManager::s_piGetQBUtil();
  return pi != nullptr ? pi->piGetDynCompile(pclErreur) : nullptr;
}

// ---- CGenericFunction.

CGenericFunction::CGenericFunction(eOPEXPRESSION eOp, const wchar_t* pszNom, CParameterList* pclListe,
                                   ICommandeForOp* piCommande)
    : COpExpression(eOp, nullptr, nullptr, piCommande), m_pclListe(pclListe), m_sNom(pszNom != nullptr ? pszNom : L"") {
  // Type 29 stands until _CalculeType replaces it with the one derived from the result.
  m_eTypeQB = 29;
  // The base class was given no operands, as the arguments live in m_pclListe, so they are bound
  // to the statement here through the node's own walk.
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) (*ppcl)->SetRequete(piCommande);
}

CGenericFunction::~CGenericFunction() {
  // The list belongs to the node, while the machine reference is a counted one that may be shared
  // with duplicates.
  delete m_pclListe;
  if (m_piVMRef != nullptr) m_piVMRef->dwRelease();
}

int CGenericFunction::nGetNbArguments() const { return m_pclListe != nullptr ? m_pclListe->nGetNbParameter() : 0; }

// The walks skip an empty entry (none is made for these functions).
const COpExpression* CGenericFunction::vpclGetOperande(unsigned int& n) const {
  // The index n is the caller's cursor and is left just past the entry returned. With the entries
  // a, null, b and n at 0, the first call gives a and leaves 1, the second gives b and leaves 3,
  // the third gives null.
  while (static_cast<int>(n) < nGetNbArguments()) {
    const COpExpression* pcl = m_pclListe->pclGetParameter(static_cast<int>(n++));
    if (pcl != nullptr) return pcl;
  }
  return nullptr;
}

COpExpression** CGenericFunction::vppclGetOperande(unsigned int& n) {
  while (static_cast<int>(n) < nGetNbArguments()) {
    // Gives the address of the slot rather than the node, so that a caller can put another node in
    // its place.
    COpExpression** ppcl = m_pclListe->ppclGetSlot(static_cast<int>(n++));
    if (*ppcl != nullptr) return ppcl;
  }
  return nullptr;
}

bool CGenericFunction::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // The text compatibility is taken from the statement now, because it is handed to the machine
  // reference at each evaluation.
  if (m_piCommande != nullptr) m_clCompat = m_piCommande->vclGetCompatAnsiUnicode();
  unsigned int n = 0;
  while (COpExpression** ppcl = vppclGetOperande(n)) {
    // Each argument starts from a reset context, so what the check of one argument left in the
    // corrector does not reach the next.
    if (pclCorrecteur != nullptr) pclCorrecteur->RAZContexte();
    // Arguments reach the called code with their own types.
    (*ppcl)->SetFlagsA(static_cast<u8>((*ppcl)->byGetFlagsA() & ~kA_RACINE));
    // The first argument refused ends the check; those after it are left unchecked.
    if (!(*ppcl)->bVerifie(pclCorrecteur, bFlag)) return false;
  }
  return true;
}

void CGenericFunction::Evalue(CAny* pclResultat) {
  _xEvalue(pclResultat);
  // A null result stays null under a negation, as SQL's three-valued logic requires.
  if (!bNegation() || pclResultat->bEstNull()) return;
  const u16 w = pclResultat->nGetTypeCode();
  bool bVrai = true;
  if (w == 1 || w == 4 || w == 8) {
    long long n = 0;
    pclResultat->nGetINT_64(&n);
    // For the integer types the negation is true only for zero: a result of 5 becomes 0, a result
    // of 0 becomes 1.
    bVrai = n == 0;
  }
  pclResultat->__SetType(1);
  *static_cast<u8*>(pclResultat->pGetValeur()) = bVrai ? 1 : 0;
  pclResultat->SetFlags(0);
}

bool CGenericFunction::bEvalue() {
  // The value is held by the local pointer until the call has succeeded, then handed to the node.
  // If _xEvalue throws, the partial value is freed, SetValeur is not reached and the caller gets
  // false instead of the exception.
  auto pcl = std::make_unique<CAny>();
  try {
    _xEvalue(pcl.get());
  } catch (...) {
    return false;
  }
  SetValeur(pcl.release());
  return true;
}

CAny* CGenericFunction::pclGetValeur() {
  bEvalue();
  return m_pclValeur;
}

bool CGenericFunction::operator==(const COpExpression& other) const {
  if (!COpExpression::operator==(other)) return false;
  const auto* pcl = dynamic_cast<const CGenericFunction*>(&other);
  // Names are compared without regard to case, so Left(x) and LEFT(x) can be the same expression.
  if (pcl == nullptr || !bMemeNomSansCasse(m_sNom, pcl->m_sNom)) return false;
  // When either list is missing, the nodes are equal only if both are missing; the loop below can
  // then use both lists.
  if (m_pclListe == nullptr || pcl->m_pclListe == nullptr) return m_pclListe == pcl->m_pclListe;
  if (nGetNbArguments() != pcl->nGetNbArguments()) return false;
  for (int i = 0; i < nGetNbArguments(); ++i) {
    const COpExpression* a = m_pclListe->pclGetParameter(i);
    const COpExpression* b = pcl->m_pclListe->pclGetParameter(i);
    // Two empty entries match, an empty one against a filled one does not, and only two filled
    // ones are compared by value.
    if ((a == nullptr) != (b == nullptr) || (a != nullptr && !(*a == *b))) return false;
  }
  return true;
}

void CGenericFunction::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser* pclValeurs) const {
  Concat(pclSortie, L" ");
  // Only stored names go through the quoting; a language function's name already holds its source
  // text, and quoting it again would change it.
  if (eGetOperateur() == kFONCTION_STOCKEE) {
    EcritNomStocke(m_sNom, pclSortie);
  } else {
    Concat(pclSortie, m_sNom);
  }
  Concat(pclSortie, L" (");
  for (int i = 0; i < nGetNbArguments(); ++i) {
    if (i > 0) Concat(pclSortie, L",");
    if (const COpExpression* pcl = m_pclListe->pclGetParameter(i)) pcl->vxNormalize(pclSortie, pclValeurs);
  }
  Concat(pclSortie, L" )");
}

bool CGenericFunction::_bGetSQLParameter(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  Concat(pclSortie, L" (");
  for (int i = 0; i < nGetNbArguments(); ++i) {
    if (i > 0) Concat(pclSortie, L",");
    COpExpression* pcl = m_pclListe->pclGetParameter(i);
    // Stops at the first argument that cannot be written. The text added before it stays in
    // pclSortie, so a caller must not use the output after false.
    if (pcl != nullptr && !pcl->vbGetSQL(pclSortie, piAcces)) return false;
  }
  Concat(pclSortie, L" )");
  return true;
}

COpExpression* CGenericFunction::pclRemplaceParametre(CParameterValueSet& clParametres, CGestionErreur* pclErreur,
                                                      signed char bFlag) {
  for (int i = 0; i < nGetNbArguments(); ++i) {
    // The slot is passed, not the node, since a parameter that is itself an argument has to be
    // replaced in the list.
    COpExpression** ppcl = m_pclListe->ppclGetSlot(i);
    if (*ppcl == nullptr) continue;
    // Null tells the caller that the replacement failed; arguments before this one may already
    // have been replaced.
    if (!bRemplaceParametreComplet(ppcl, clParametres, pclErreur, bFlag) || *ppcl == nullptr) return nullptr;
  }
  return this;
}

void CGenericFunction::_CalculeType(u16 wTypeValeur) {
  // These three values carry no usable type, so the type and size already set are kept. A
  // parameter argument is described with the same 50 in the check of a language function.
  if (wTypeValeur == 0 || wTypeValeur == 31 || wTypeValeur == 50) return;
  // The type is first brought to the QB numbering, where the size is chosen, and then back through
  // the type table. Types 39 and 40 both become 40, and a type not listed becomes 29, so
  // m_wTypeValeur can differ from the type passed in. For example, a type mapped to 39 ends with
  // m_eTypeQB 40, size 8 and the table's KL type for 40.
  u32 e = CGetType::klGetQBTypeFromKLType(wTypeValeur);
  switch (e) {
    case 3: case 8: case 9: m_nTaille = 2; break;
    case 4: case 12: case 36: case 37: m_nTaille = 1; break;
    case 5: case 6: case 11: case 26: case 33: case 38: m_nTaille = 4; break;
    case 7: case 13: case 14: case 24: case 25: case 27: case 34: case 35: m_nTaille = 8; break;
    case 10: m_nTaille = 6; break;
    case 17: m_nTaille = 10; break;
    case 39: case 40: e = 40; m_nTaille = 8; break;
    default: e = 29; m_nTaille = 8; break;
  }
  m_eTypeQB = e;
  const CInfoType* pst = nullptr;
  if (TYPERUB_bGetType(e, &pst) && pst != nullptr) m_wTypeValeur = pst->wTypeKL;
}

void CGenericFunction::_xCopy(const CGenericFunction* pclSource, CGenericFunction* pclCible) const {
  // The target must be newly built: its machine pointer is overwritten without a release.
  pclCible->m_nTaille = pclSource->m_nTaille;
  pclCible->m_wTypeValeur = pclSource->m_wTypeValeur;
  if (pclSource->m_piVMRef != nullptr) {
    // Source and target each hold a reference of their own, as each destructor gives one back.
    pclSource->m_piVMRef->dwAddRef();
    pclCible->m_piVMRef = pclSource->m_piVMRef;
  }
  pclSource->DuplicationVers(pclCible);
}

void CGenericFunction::vxCopyContext(CContext* pclContexte, CGenericFunction* pclSource, CHashTableBounce* pclCopies,
                                     ICopyContextInfo* piInfo, unsigned nFlags) {
  // The node copied into must be new and empty, since its list pointer is replaced without being
  // freed. The machine reference is left out on purpose of the common part: a copy belongs to
  // another context, and the derived classes ask the copy's own statement for one.
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  m_sNom = pclSource->m_sNom;
  m_eTypeQB = pclSource->m_eTypeQB;
  m_nTaille = pclSource->m_nTaille;
  m_wTypeValeur = pclSource->m_wTypeValeur;
  m_clCompat = pclSource->m_clCompat;
  if (pclSource->m_pclListe != nullptr) {
    m_pclListe = pclSource->m_pclListe->vxpclCopyContext(pclContexte, pclCopies, piInfo, nFlags);
    // A list that could not be copied is turned into an exception, which vxpclCopyContext catches
    // to drop the whole copy.
    if (m_pclListe == nullptr) throw std::bad_alloc();
  }
}

CGenericFunction::CMarqueOccupe::CMarqueOccupe(CGenericFunction* pcl, unsigned nFamille, unsigned nNumero)
    : m_pcl(pcl) {
  // Refuses a second entry into a node that is still running, for instance when the called code
  // evaluates the same expression again. As the throw leaves the constructor, no destructor runs
  // for this marker and the mark of the outer call stays set.
  if (pcl->m_bOccupe != 0) xThrowErrorSQL(nFamille, nNumero, ERRSQL_FONCTION, pcl->m_sNom.c_str());
  pcl->m_bOccupe = 1;
}

// ---- CKLFunction.

CKLFunction::CKLFunction(const wchar_t* pszNom, CParameterList* pclListe, ICommandeForOp* piCommande)
    : CGenericFunction(kFONCTION_KL, pszNom, pclListe, piCommande) {}

CKLFunction::~CKLFunction() = default;

bool CKLFunction::bVerifie(CCorrecteurSql* pclCorrecteur, signed char bFlag) {
  // A statement run on the server is not resolved here. A bound machine means that the check has
  // already succeeded, or that the node was duplicated from one that had.
  if ((m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer()) || m_piVMRef != nullptr) return true;
  if (!CGenericFunction::bVerifie(pclCorrecteur, bFlag)) return false;
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  const tagRECT stPosition = m_clTokenExpression.stGetPosition();
  const int nArguments = nGetNbArguments();
  // The limit must be tested before the description is filled, because the loop below writes one
  // entry of awTypesArguments for each argument.
  if (nArguments > kNB_ARGUMENTS_MAX) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(33, stPosition, m_sNom.c_str(), L"more than 11 arguments");
    return false;
  }
  m_clErreur.RAZ();
  ICompilateur* piCompilateur = pclGetCompilateurDynamique(&m_clErreur);
  if (piCompilateur == nullptr) {
    if (m_clErreur.nGetUserErrorCode() == 0) m_clErreur.SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, m_sNom.c_str());
    if (pclErreur != nullptr) pclErreur->bLeveErreur(&m_clErreur, stPosition);
    return false;
  }
  STDescriptionProcedureKL st;
  st.pszNom = m_sNom.c_str();
  st.nNbArguments = static_cast<u32>(nArguments);
  for (int i = 0; i < nArguments; ++i) {
    COpExpression* pcl = m_pclListe->pclGetParameter(i);
    if (pcl == nullptr) continue;
    // A parameter has no value yet when the check runs, so it is described with type 50 instead of
    // being asked for its type.
    st.awTypesArguments[i] = pcl->eGetOperateur() == op::kPARAMETRE ? 50 : pcl->vwGetKLType(pclCorrecteur);
  }
  st.byCompatibilite = m_clCompat.nGetType() == 1 || m_clCompat.nGetType() == 2 ? 1 : 0;
  if (!piCompilateur->vbDecritProcedure(&st)) {
    if (pclErreur != nullptr)
      pclErreur->bLeveErreur(33, stPosition, m_sNom.c_str(), st.pszErreur != nullptr ? st.pszErreur : L"");
    piCompilateur->vLibereErreurDescription(st.pszErreur);
    return false;
  }
  // A procedure with no result type cannot stand in an expression, which needs a value.
  if (st.wTypeResultat == 0) {
    if (pclErreur != nullptr) pclErreur->bLeveErreur(31, stPosition, m_sNom.c_str());
    return false;
  }
  // The three words identify the function for bAppelleFonctionKL; evaluation uses them and not the
  // name.
  for (int i = 0; i < 3; ++i) m_anMots[i] = st.anIdentifiant[i];
  m_nFlags = st.nFlags;
  m_wTypeResultat = st.wTypeResultat;
  if (m_wTypeResultat == 75) {
    // The undecided string: Unicode when an argument is.
    m_wTypeResultat = 19;
    unsigned int n = 0;
    while (const COpExpression* pcl = vpclGetOperande(n)) {
      // One argument of QB type 39 or 40 is enough: for arguments of types 4 and 40 the result
      // becomes 16, for types 4 and 29 it stays 19.
      if (pcl->eGetTypeQB() == 39 || pcl->eGetTypeQB() == 40) m_wTypeResultat = 16;
    }
  }
  _CalculeType(m_wTypeResultat);
  if (pclErreur != nullptr && pclErreur->bTraiteWarning()) __CheckWarning(pclErreur);
  // Bound last, since a machine reference marks the node as checked: a check that failed above
  // must run again in full the next time.
  if (m_piCommande != nullptr) m_piVMRef = m_piCommande->xpiGetProcVM(m_anMots[0] != 7 ? 1 : 0);
  return true;
}

void CKLFunction::__CheckWarning(CGestionErreur* pclErreur) {
  for (const stDoublon& st : kDOUBLONS) {
    // Only the first two words are compared. The table holds each pair once, so the search can end
    // at the first match.
    if (st.nMot1 == m_anMots[0] && st.nMot2 == m_anMots[1]) {
      pclErreur->AjouteWarning(ERRSQL_AVERT_FONCTION, m_clTokenOp.stGetPosition(), m_sNom.c_str(), st.pszSQL);
      return;
    }
  }
}

void CKLFunction::_xEvalue(CAny* pclResultat) {
  m_clErreur.RAZ();
  IVM* piVM = m_piVMRef != nullptr ? m_piVMRef->piGetIVM(&m_clErreur, m_clCompat) : nullptr;
  // A machine that could not be had throws here, before anything is pushed, so there is no call to
  // unwind.
  if (piVM == nullptr) xLanceCopie(&m_clErreur, m_sNom);
  piVM->PrepareAppelProcedure();
  const int nArguments = nGetNbArguments();
  // The values pushed live until the call is made.
  std::vector<CAny> tabValeurs(static_cast<std::size_t>(nArguments));
  for (int i = 0; i < nArguments; ++i) {
    COpExpression* pcl = m_pclListe->pclGetParameter(i);
    bool bPousse = false;
    // A column is passed as its item, not as a value, so that the machine receives the column
    // itself; nIndice stays at -1 when the node has no column description.
    if (pcl != nullptr && pcl->eGetOperateur() == op::kCOLONNE && dynamic_cast<COpColonne*>(pcl) != nullptr) {
      auto* pclColonne = static_cast<COpColonne*>(pcl);
      IItemData* piItem = pclColonne->piGetItemData();
      const int nIndice = pclColonne->pclGetColonne() != nullptr ? pclColonne->pclGetColonne()->nGetIndice() : -1;
      bPousse = piItem != nullptr && piVM->bEmpileRubriqueProcedure(piItem->piGetQBItemData(), nIndice);
    } else {
      if (pcl != nullptr) pcl->Evalue(&tabValeurs[static_cast<std::size_t>(i)]);
      bPousse = piVM->bEmpileParametreProcedure(&tabValeurs[static_cast<std::size_t>(i)], 0, nullptr);
    }
    if (!bPousse) {
      CXError* pclErreurVM = piVM->pclGetErreur();
      if (pclErreurVM != nullptr && pclErreurVM->nGetUserErrorCode() != 0) {
        // Exactly i arguments are already pushed when argument i fails, and that many must be
        // taken back before throwing. If the third one fails, i is 2 and the first two are
        // unwound.
        piVM->TermineAppelProcedure(i);
        xThrowErrorSQL(pclErreurVM, 0);
      }
    }
  }
  // The machine writes the function's result straight into pclResultat, which therefore has to be
  // given before the call.
  piVM->SetCAnyForReturnValue(pclResultat);
  // The marker on the next line throws if the node is busy, and by then all arguments are pushed;
  // they are taken back first so that the outer call finds the machine's stack as it left it.
  if (m_bOccupe != 0) piVM->TermineAppelProcedure(nArguments);
  const CMarqueOccupe clOccupe(this, 9, 1);
  if (!piVM->bAppelleFonctionKL(m_anMots[0], m_anMots[1], m_anMots[2], nArguments)) {
    CXError* pclErreurVM = piVM->pclGetErreur();
    if (pclErreurVM != nullptr && pclErreurVM->nGetUserErrorCode() != 0) {
      // The machine's error is copied before it is added to, and the SQL text of this call is put
      // in front, so that the message shows which expression failed.
      _CXErrorModule28 clErreur(pclErreurVM, 0);
      CXYString<wchar_t> sTexte;
      vbGetSQL(&sTexte, nullptr);
      clErreur.AddUserMessageFirst(&gstMyModuleInfo28, 8703, sTexte.pszGet() != nullptr ? sTexte.pszGet() : L"");
      throw clErreur;
    }
  }
  // A node that is no function's argument gives its own value type.
  if ((m_byFlagsA & kA_RACINE) != 0) pclResultat->__nCastTo(m_wTypeValeur, nullptr, 1);
}

bool CKLFunction::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  Concat(pclSortie, L" KL.");
  Concat(pclSortie, m_sNom);
  return _bGetSQLParameter(pclSortie, piAcces);
}

COpExpression* CKLFunction::Duplique(signed char b1, signed char b2) const {
  CParameterList* pclListe = m_pclListe != nullptr ? m_pclListe->Duplique(b1, b2) : nullptr;
  auto* pcl = new CKLFunction(m_sNom.c_str(), pclListe, m_piCommande);
  _xCopy(this, pcl);
  // The constructor put the default type 29 here. The duplicate shares the machine, so its own
  // check returns at once and would not compute the type, the result type or the words again.
  pcl->m_eTypeQB = m_eTypeQB;
  pcl->m_wTypeResultat = m_wTypeResultat;
  for (int i = 0; i < 3; ++i) pcl->m_anMots[i] = m_anMots[i];
  pcl->m_clCompat = m_clCompat;
  return pcl;
}

void CKLFunction::vxCopyContext(CContext* pclContexte, CGenericFunction* pclSource, CHashTableBounce* pclCopies,
                                ICopyContextInfo* piInfo, unsigned nFlags) {
  CGenericFunction::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  // The cast relies on the source being a CKLFunction, which holds because vxpclCopyContext passes
  // the node itself.
  auto* pcl = static_cast<CKLFunction*>(pclSource);
  m_wTypeResultat = pcl->m_wTypeResultat;
  for (int i = 0; i < 3; ++i) m_anMots[i] = pcl->m_anMots[i];
  // The copy's statement binds its machine as the check does.
  if (pcl->m_piVMRef != nullptr && m_piCommande != nullptr) m_piVMRef = m_piCommande->xpiGetProcVM(m_anMots[0] != 7 ? 1 : 0);
}

COpExpression* CKLFunction::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                             ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclNouveau = new CKLFunction();
  try {
    pclNouveau->vxCopyContext(pclContexte, static_cast<CGenericFunction*>(this), pclCopies, piInfo, nFlags);
  } catch (...) {
    // The copy may already be recorded in pclCopies, so it is taken out before it is deleted;
    // otherwise a later lookup could return a freed node. The caller sees null, not the exception.
    s_OublieCopie(this, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

// ---- CStoredFunction.

CStoredFunction::CStoredFunction(const wchar_t* pszQualifiant1, const wchar_t* pszQualifiant2, const wchar_t* pszNom,
                                 CParameterList* pclListe, ICommandeForOp* piCommande)
    : CGenericFunction(kFONCTION_STOCKEE, pszNom, pclListe, piCommande),
      m_sQualifiant1(pszQualifiant1 != nullptr ? pszQualifiant1 : L""),
      m_sQualifiant2(pszQualifiant2 != nullptr ? pszQualifiant2 : L"") {}

// Both objects were referenced by SetProcedure, so the node gives back one reference on each.
CStoredFunction::~CStoredFunction() {
  if (m_piDescription != nullptr) m_piDescription->vRelease();
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
}

void CStoredFunction::SetProcedure(IProcedureStockee* piProcedure, IDescriptionProcedureStockee* piDescription,
                                   int nIndice) {
  // New references are taken before the old ones are dropped, so setting the same procedure again
  // cannot destroy it. Either pointer may be null, which detaches that part.
  if (piProcedure != nullptr) piProcedure->vAddRef();
  if (piDescription != nullptr) piDescription->vAddRef();
  if (m_piProcedure != nullptr) m_piProcedure->vRelease();
  if (m_piDescription != nullptr) m_piDescription->vRelease();
  m_piProcedure = piProcedure;
  m_piDescription = piDescription;
  m_nIndice = nIndice;
}

u16 CStoredFunction::vwGetKLType(CCorrecteurSql*) {
  // Type 0 stands for a result not known yet, until a description is attached.
  return m_piDescription != nullptr ? m_piDescription->vwGetTypeResultat() : 0;
}

bool CStoredFunction::vbTypeDynamique() const {
  if (m_piDescription == nullptr) return true;
  const u16 w = m_piDescription->vwGetTypeResultat();
  // Types 50 and 31 are left undecided by the description itself; _CalculeType passes over the
  // same two.
  return w == 50 || w == 31;
}

bool CStoredFunction::bVerifie(CCorrecteurSql* pclCorrecteur, signed char) {
  // The call is accepted as it stands while a statement is only being edited, or when it is
  // executed by the server or an external engine. Anywhere else a stored function is refused with
  // error 34.
  if (pclCorrecteur != nullptr && pclCorrecteur->vbIsTypeEdit()) return true;
  if (m_piCommande != nullptr && (m_piCommande->vbExecuteOnQuillbaseServer() || m_piCommande->vbExecuteExternal()))
    return true;
  if (pclCorrecteur == nullptr) return false;
  // What bLeveErreur returns becomes the result of the check.
  return pclCorrecteur->pclGetErreur()->bLeveErreur(34, m_clTokenExpression.stGetPosition());
}

bool CStoredFunction::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess* piAcces) {
  Concat(pclSortie, L" ");
  // Goes through the same quoting as vxNormalize, so a name holding a blank is read back as one
  // name.
  EcritNomStocke(m_sNom, pclSortie);
  return _bGetSQLParameter(pclSortie, piAcces);
}

void CStoredFunction::_xEvalue(CAny* pclResultat) {
  const int nArguments = nGetNbArguments();
  if (m_tabArguments.empty() && nArguments > 0) {
    // Every entry starts as a value with a null pointer, which is what an empty argument slot
    // keeps.
    m_tabArguments.resize(static_cast<std::size_t>(nArguments), IProcedureStockee::stArgument{0, nullptr});
    for (int i = 0; i < nArguments; ++i) {
      COpExpression* pcl = m_pclListe->pclGetParameter(i);
      if (pcl == nullptr) continue;
      if (pcl->eGetOperateur() == op::kCOLONNE && dynamic_cast<COpColonne*>(pcl) != nullptr) {
        // The first field tells how to read the pointer: 1 for a column's item, 0 for a value. The
        // array holds only pointers; the items and values stay with the argument nodes.
        m_tabArguments[static_cast<std::size_t>(i)] = {1, static_cast<COpColonne*>(pcl)->piGetItemData()};
      } else {
        pcl->bEvalue();
        m_tabArguments[static_cast<std::size_t>(i)] = {0, pcl->pclGetValeur()};
      }
    }
  }
  // Marked before the error object is reset, so a refused second entry does not wipe the error of
  // the call in progress.
  const CMarqueOccupe clOccupe(this, 8, 1);
  m_clErreur.RAZ();
  IVM* piVM = m_piVMRef != nullptr ? m_piVMRef->piGetIVM(&m_clErreur, m_clCompat) : nullptr;
  // A missing procedure leaves m_clErreur empty, and the error thrown is then the general one
  // carrying the function's name.
  if (piVM == nullptr || m_piProcedure == nullptr) xLanceCopie(&m_clErreur, m_sNom);
  m_piProcedure->vnExecute(piVM, m_piDescription, m_nIndice, nArguments, m_tabArguments.data(), pclResultat);
  // Only a root node casts to its own value type; as an argument, its result goes on with the type
  // the procedure gave.
  if ((m_byFlagsA & kA_RACINE) != 0) pclResultat->__nCastTo(m_wTypeValeur, nullptr, 1);
}

COpExpression* CStoredFunction::Duplique(signed char b1, signed char b2) const {
  CParameterList* pclListe = m_pclListe != nullptr ? m_pclListe->Duplique(b1, b2) : nullptr;
  auto* pcl = new CStoredFunction(m_sQualifiant1.c_str(), m_sQualifiant2.c_str(), m_sNom.c_str(), pclListe,
                                  m_piCommande);
  _xCopy(this, pcl);
  // Takes the duplicate's own references, so either node can be destroyed first.
  pcl->SetProcedure(m_piProcedure, m_piDescription, m_nIndice);
  return pcl;
}

void CStoredFunction::vxCopyContext(CContext* pclContexte, CGenericFunction* pclSource, CHashTableBounce* pclCopies,
                                    ICopyContextInfo* piInfo, unsigned nFlags) {
  CGenericFunction::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<CStoredFunction*>(pclSource);
  m_sQualifiant1 = pcl->m_sQualifiant1;
  m_sQualifiant2 = pcl->m_sQualifiant2;
  SetProcedure(pcl->m_piProcedure, pcl->m_piDescription, pcl->m_nIndice);
  // The copy gets its machine from its own statement, always with 1, as a stored function has no
  // first word to choose by.
  if (m_piCommande != nullptr) m_piVMRef = m_piCommande->xpiGetProcVM(1);
}

COpExpression* CStoredFunction::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  auto* pclNouveau = new CStoredFunction();
  try {
    pclNouveau->vxCopyContext(pclContexte, static_cast<CGenericFunction*>(this), pclCopies, piInfo, nFlags);
  } catch (...) {
    s_OublieCopie(this, pclNouveau, pclCopies);
    delete pclNouveau;
    return nullptr;
  }
  return pclNouveau;
}

// ---- CConstanteKL.

CConstanteKL::CConstanteKL(const wchar_t* pszNom, ICommandeForOp* piCommande)
    : COpExpression(op::kCONSTANTE_KL, nullptr, nullptr, piCommande), m_sNom(pszNom != nullptr ? pszNom : L"") {}

void CConstanteKL::Evalue(CAny* pclResultat) {
  // The value was read at the check, so no compiler is needed here. The test avoids assigning the
  // value to itself when the caller passes the node's own.
  if (pclResultat != &m_clValeur1) *pclResultat = m_clValeur1;
}

bool CConstanteKL::vbGetSQL(CXYString<wchar_t>* pclSortie, IDataAccess*) {
  // The prefix and the name are written, not the value, so the text still refers to the constant.
  Concat(pclSortie, L" KL.");
  Concat(pclSortie, m_sNom);
  return true;
}

void CConstanteKL::vxNormalize(CXYString<wchar_t>* pclSortie, CTabValParser*) const {
  // The same text as vbGetSQL. No value is added to the parser's table, so two different constants
  // keep different normalized texts.
  Concat(pclSortie, L" KL.");
  Concat(pclSortie, m_sNom);
}

bool CConstanteKL::bVerifie(CCorrecteurSql* pclCorrecteur, signed char) {
  // The server resolves the constant, and m_clValeur1 is not filled on this side.
  if (m_piCommande != nullptr && m_piCommande->vbExecuteOnQuillbaseServer()) return true;
  CGestionErreur* pclErreur = pclCorrecteur != nullptr ? pclCorrecteur->pclGetErreur() : nullptr;
  const tagRECT stPosition = m_clTokenExpression.stGetPosition();
  _CXErrorModule28 clErreur;
  ICompilateur* piCompilateur = nullptr;
  try {
    piCompilateur = pclGetCompilateurDynamique(&clErreur);
  } catch (CXError& e) {
    // An exception from obtaining the compiler becomes an ordinary check error, reported at the
    // constant's position like the other failures.
    clErreur.Copy(e);
  }
  if (piCompilateur == nullptr) {
    if (clErreur.nGetUserErrorCode() == 0) clErreur.SetUserError(&gstMyModuleInfo28, ERRSQL_FONCTION, m_sNom.c_str());
    if (pclErreur != nullptr) pclErreur->bLeveErreur(&clErreur, stPosition);
    return false;
  }
  if (piCompilateur->vbValeurConstante(m_sNom.c_str(), &m_clValeur1)) {
    // The node's type comes from the value just read, since a constant has no declared type of its
    // own here.
    m_eTypeQB = CGetType::klGetQBTypeFromKLType(m_clValeur1.nGetTypeCode());
    return true;
  }
  if (pclErreur != nullptr) pclErreur->bLeveErreur(83, stPosition, m_sNom.c_str());
  return false;
}

COpExpression* CConstanteKL::Duplique(signed char, signed char) const {
  auto* pcl = new CConstanteKL(m_sNom.c_str(), m_piCommande);
  DuplicationVers(pcl);
  // The value goes along with the name, so the duplicate can be evaluated without asking the
  // compiler again.
  pcl->m_clValeur1 = m_clValeur1;
  return pcl;
}

void CConstanteKL::vxCopyContext(CContext* pclContexte, COpExpression* pclSource, CHashTableBounce* pclCopies,
                                 ICopyContextInfo* piInfo, unsigned nFlags) {
  COpExpression::vxCopyContext(pclContexte, pclSource, pclCopies, piInfo, nFlags);
  auto* pcl = static_cast<CConstanteKL*>(pclSource);
  m_sNom = pcl->m_sNom;
  // A checked source thus gives a copy that is ready to evaluate; the value needs no machine,
  // unlike the functions above.
  m_clValeur1 = pcl->m_clValeur1;
}

COpExpression* CConstanteKL::vxpclCopyContext(CContext* pclContexte, CHashTableBounce* pclCopies,
                                              ICopyContextInfo* piInfo, unsigned nFlags) {
  return s_pclCopieContexteDans<CConstanteKL>(this, new CConstanteKL(), pclContexte, pclCopies, piInfo, nFlags);
}

}  // namespace vj
