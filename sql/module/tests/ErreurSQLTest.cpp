// SQL errors: the manager's first error, the error object each form of
// xThrowErrorSQL throws (reference, names, level, position and excerpt), the
// user errors of the library, and warnings to a receiver or the machine.
#include <gtest/gtest.h>

#include <cwchar>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "sql/module/CGestionErreur.h"
#include "sql/module/CXErrorModule28.h"
#include "sql/module/ErreurSQL.h"
#include "sql/module/ErrorDef28.h"
#include "tests/support/CVMSansEffet.h"
#include "util/errors/MessageResources.h"
#include "util/strings/CTString.h"

namespace vj {

namespace {

// Message n of the library formatted with the arguments.
template <class... A>
std::wstring sMessageSQL(unsigned int n, A... args) {
  // The caller gets the text by value. A failed format is reported with its message number but
  // does not stop the test, since a function that returns a value cannot use the fatal ASSERT
  // forms.
  CTString s;
  EXPECT_TRUE(DLLRES_bFormatMessage(&gstMyModuleInfo28, n, &s, args...)) << n;
  return s.pszGet();
}

// What xThrowErrorSQL threw.
template <class F>
_CXErrorModule28 clLeve(F&& fn) {
  // Only the library's own error type is caught here; another exception passes through to the test
  // framework, which fails the test.
  try {
    fn();
  } catch (const _CXErrorModule28& e) {
    // Returned by value, so the caller can read the error after the handler has ended and the
    // thrown object is gone.
    return e;
  }
  // A missing throw is recorded as a failure, then an empty error is returned so that the caller's
  // remaining checks still run.
  ADD_FAILURE() << "nothing thrown";
  return _CXErrorModule28();
}

std::wstring sInfo(const CXError& e, CXError::eERRORINFOTYPE eType) {
  const void* p = nullptr;
  if (!e.bGetInfo(eType, &p) || p == nullptr) return L"<none>";
  return static_cast<const wchar_t*>(p);
}

bool bContient(const wchar_t* psz, const std::wstring& s) { return std::wcsstr(psz, s.c_str()) != nullptr; }

TEST(SQLErrorPosition, LineColumnExcerptAndTheirMessages) {
  // 80 characters without a blank, so an excerpt cut from it cannot owe its limits to a word
  // boundary.
  const std::wstring sSansBlanc = L"abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcdefghijklmnopqr";
  const std::wstring s30 = sSansBlanc.substr(0, 60);
  const struct {
    const wchar_t* pszCas;
    std::wstring sTexte;
    tagRECT st;  // left, top, right, bottom
    signed char bLigneColonne;
    // 8844 takes line, column and excerpt, 8843 the excerpt alone, when no line is asked, and 8842
    // line and column alone, when the end lies past the text and nothing can be marked.
    unsigned int nMessage;  // 0: no position message
    int nLigne, nColonne;
    std::wstring sExtrait;
  } tab[] = {
      {L"one line", L"SELECT 1 BADWD Z", {9, 1, 13, 1}, 1, 8844, 1, 10, L"SELECT 1 >>>>BADWD<<<< Z"},
      {L"second line", L"SELECT *\nFROM BADT X", {14, 2, 17, 2}, 1, 8844, 2, 6, L"FROM >>>>BADT<<<< X"},
      {L"no line asked", L"SELECT 1 BADWD Z", {9, 1, 13, 1}, 0, 8843, 0, 0, L"SELECT 1 >>>>BADWD<<<< Z"},
      {L"start 30", s30, {30, 0, 32, 0}, 1, 8844, 1, 31,
       s30.substr(0, 30) + L">>>>" + s30.substr(30, 3) + L"<<<<" + s30.substr(33)},
      {L"start 50", sSansBlanc, {50, 0, 52, 0}, 1, 8844, 1, 51,
       sSansBlanc.substr(9, 41) + L">>>>" + sSansBlanc.substr(50, 3) + L"<<<<" + sSansBlanc.substr(53, 27)},
      {L"end past the text", L"SELECT X", {5, 1, 20, 1}, 1, 8842, 1, 6, L""},
      {L"start and end past the text", L"SELECT X", {30, 1, 40, 1}, 1, 0, 0, 0, L""},
      {L"all zero", L"SELECT X", {0, 0, 0, 0}, 1, 0, 0, 0, L""},
  };
  for (const auto& c : tab) {
    // A new manager for each case, because one that already holds an error ignores the next.
    CSqlErreur clGestion;
    EXPECT_FALSE(clGestion.bLeveErreur(1, c.st, L"BADWD"));
    const _CXErrorModule28 e = clLeve([&] {
      // The manager supplies the position, and its message is passed again as the argument of
      // ERRSQL_MESSAGE, whose text is message 2392.
      xThrowErrorSQL(c.sTexte.c_str(), c.bLigneColonne, &clGestion, 1u, 7u, ERRSQL_MESSAGE, clGestion.pszGetMessage());
    });
    const std::wstring sMessage = e.pszGetUserMessage();
    const std::wstring sErreur = sMessageSQL(2392, clGestion.pszGetMessage());
    // The error text must come first; a position message may only follow it.
    EXPECT_EQ(sMessage.substr(0, sErreur.size()), sErreur) << c.pszCas;
    std::wstring sPosition;
    if (c.nMessage == 8844) sPosition = sMessageSQL(8844, c.nLigne, c.nColonne, c.sExtrait.c_str());
    if (c.nMessage == 8843) sPosition = sMessageSQL(8843, c.sExtrait.c_str());
    if (c.nMessage == 8842) sPosition = sMessageSQL(8842, c.nLigne, c.nColonne);
    if (c.nMessage == 0) {
      // Full equality here, so that any position text added for an unusable position fails the
      // case.
      EXPECT_EQ(sMessage, sErreur) << c.pszCas;
    } else {
      EXPECT_TRUE(bContient(sMessage.c_str(), sPosition)) << c.pszCas << ": " << sMessage;
    }
    // Also checks the other direction: a case without an excerpt must not show the markers at all.
    EXPECT_EQ(sMessage.find(L">>>>") != std::wstring::npos, !c.sExtrait.empty()) << c.pszCas;
    // Only a rectangle with four zeros counts as no position. One that lies wholly past the text
    // still gives the position information, although it adds nothing to the message.
    const bool bZero = c.st.left == 0 && c.st.right == 0 && c.st.top == 0 && c.st.bottom == 0;
    // The information is written top, left, bottom, right, separated by tabs, which is not the
    // order of tagRECT: {9, 1, 13, 1} gives 1, 9, 1, 13.
    EXPECT_EQ(sInfo(e, CXError::EIT_POSITION_ERREUR),
              bZero ? L"<none>"
                    : std::to_wstring(c.st.top) + L"\t" + std::to_wstring(c.st.left) + L"\t" +
                          std::to_wstring(c.st.bottom) + L"\t" + std::to_wstring(c.st.right))
        << c.pszCas;
  }
}

TEST(SQLErrorPosition, WithoutStatementTextOnlyThePositionInformation) {
  CSqlErreur clGestion;
  clGestion.bLeveErreur(1, tagRECT{9, 1, 13, 2});
  // This form receives no statement, so there is nothing to take an excerpt from; the position
  // still travels as information, and the user message is exactly message 2394 with its argument.
  const _CXErrorModule28 e = clLeve([&] { xThrowErrorSQL(&clGestion, 1u, 3u, ERRSQL_INTERNE, L"x"); });
  EXPECT_EQ(sInfo(e, CXError::EIT_POSITION_ERREUR), L"1\t9\t2\t13");
  EXPECT_EQ(std::wstring(e.pszGetUserMessage()), sMessageSQL(2394, L"x"));
  EXPECT_EQ(std::wstring(e.pszGetDebugMessage()), L"IEVJ210SQL=1.3\r\nModule=<VJ210SQL>\r\nVersion=<21.0.78.6>");
}

TEST(SQLErrorManager, TheFirstErrorWinsUntilReset) {
  CSqlErreur clGestion;
  EXPECT_FALSE(clGestion.bErreurLevee());
  // False tells the caller not to go on; it does not mean that raising failed, as the next check
  // shows.
  EXPECT_FALSE(clGestion.bLeveErreur(42, tagRECT{3, 1, 7, 1}, L"P1"));
  EXPECT_TRUE(clGestion.bErreurLevee());
  EXPECT_EQ(std::wstring(clGestion.pszGetMessage()), sMessageSQL(5850, L"P1"));
  // The second error gets the same false but changes nothing: entry 42, left offset 3 and the
  // message with P1 all remain.
  EXPECT_FALSE(clGestion.bLeveErreur(1, tagRECT{20, 2, 25, 2}));
  EXPECT_EQ(clGestion.nGetEntree(), 42);
  EXPECT_EQ(clGestion.stGetPosition().left, 3);
  EXPECT_EQ(std::wstring(clGestion.pszGetMessage()), sMessageSQL(5850, L"P1"));
  _CXErrorModule28 clAutre;
  // An error object offered too late is not kept either, so the manager has no object to move into
  // a later throw.
  EXPECT_FALSE(clGestion.bLeveErreur(&clAutre, tagRECT{1, 1, 2, 1}));
  EXPECT_EQ(clGestion.pclGetErreur(), nullptr);
  // The names are set only so that the reset has something to clear.
  clGestion.SetInfoColonne(L"CLIENT", L"NOM");
  clGestion.RAZ();
  EXPECT_FALSE(clGestion.bErreurLevee());
  EXPECT_EQ(clGestion.pszGetMessage()[0], L'\0');
  EXPECT_EQ(clGestion.pszGetTable(), nullptr);
  EXPECT_EQ(clGestion.stGetPosition().left, 3);  // the position stays
}

TEST(SQLErrorManager, AWarningGoesOnUnlessWarningsCountAsErrors) {
  // Entry 0 is a warning of the table.
  CGestionErreur clSouple(TabErreurSql, kNB_TAB_ERREUR_SQL, 1 | 4, nullptr, nullptr);
  // True lets the caller go on: with these flags the warning sets the type but leaves no error
  // raised, so the real error raised next is still the first.
  EXPECT_TRUE(clSouple.bLeveErreur(0, tagRECT{1, 1, 2, 1}));
  EXPECT_FALSE(clSouple.bErreurLevee());
  EXPECT_EQ(clSouple.nGetType(), kGESTION_AVERTISSEMENT);
  EXPECT_FALSE(clSouple.bLeveErreur(1, tagRECT{1, 1, 2, 1}));
  CSqlErreur clStricte;
  // The same entry 0 on a default SQL manager stops the caller and is typed as an error; the
  // difference lies in the manager, not in the table.
  EXPECT_FALSE(clStricte.bLeveErreur(0, tagRECT{1, 1, 2, 1}));
  EXPECT_EQ(clStricte.nGetType(), kGESTION_ERREUR);
}

TEST(SQLErrorThrow, NamesLevelAndRecordedErrorObject) {
  {
    CSqlErreur clGestion;
    clGestion.SetInfoColonne(L"CLIENT", L"NOM");
    // The rectangle is all zeros, so the thrown error must carry the names and the level but no
    // position information.
    clGestion.bLeveErreur(kENTREE_SQL_NIVEAU_2, tagRECT{});
    const _CXErrorModule28 e = clLeve([&] { xThrowErrorSQL(&clGestion, 1u, 2u, ERRSQL_INTERNE, L"x"); });
    EXPECT_EQ(sInfo(e, CXError::EIT_LOGICALTABLENAME), L"CLIENT");
    EXPECT_EQ(sInfo(e, CXError::EIT_ITEMNAME), L"NOM");
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_2);
    EXPECT_EQ(sInfo(e, CXError::EIT_POSITION_ERREUR), L"<none>");
  }
  {
    // An error object given to the manager moves into the thrown one, whose
    // user error is the one thrown.
    CSqlErreur clGestion;
    CXError clComposant(&gstMyModuleInfo28);
    clComposant.AddDebugMessageNoFormat(L"from a component");
    // A code unlike the thrown one, to show below that ERRSQL_INTERNE replaces it while the
    // component's debug message survives.
    clComposant.SetUserErrorCode(4242);
    EXPECT_FALSE(clGestion.bLeveErreur(&clComposant, tagRECT{1, 1, 4, 1}));
    // Checked before the throw; without it, the null found afterwards would not prove that the
    // object had moved out of the manager.
    ASSERT_NE(clGestion.pclGetErreur(), nullptr);
    const _CXErrorModule28 e = clLeve([&] { xThrowErrorSQL(&clGestion, 1u, 4u, ERRSQL_INTERNE, L"y"); });
    EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned int>(ERRSQL_INTERNE));
    EXPECT_TRUE(bContient(e.pszGetDebugMessage(), L"from a component"));
    // The component's debug text stands in place of the library's own reference: 1.4 is not added
    // to it.
    EXPECT_FALSE(bContient(e.pszGetDebugMessage(), L"IEVJ210SQL"));
    EXPECT_EQ(clGestion.pclGetErreur(), nullptr);
    EXPECT_EQ(e.eGetErrorLevel(), CXError::ERRORLEVEL_3);
  }
  {
    // Moved or copied out of a given error.
    CXError clSource(&gstMyModuleInfo28);
    clSource.SetUserError(&gstMyModuleInfo28, ERRSQL_DATE);
    // With 0 the source is copied and keeps its code; with 1 it is moved and left with code 0. The
    // copy must come first, since the move empties the source.
    _CXErrorModule28 e = clLeve([&] { xThrowErrorSQL(&clSource, 0); });
    EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned int>(ERRSQL_DATE));
    EXPECT_EQ(clSource.nGetUserErrorCode(), static_cast<unsigned int>(ERRSQL_DATE));
    e = clLeve([&] { xThrowErrorSQL(&clSource, 1); });
    EXPECT_EQ(e.nGetUserErrorCode(), static_cast<unsigned int>(ERRSQL_DATE));
    EXPECT_EQ(clSource.nGetUserErrorCode(), 0u);
  }
}

TEST(SQLErrorThrow, TheReferenceAndEveryUserErrorOfTheLibrary) {
  const _CXErrorModule28 e = clLeve([] { xThrowErrorSQL(1u, 7u, ERRSQL_INTERNE, L"z"); });
  EXPECT_EQ(std::wstring(e.pszGetDebugMessage()), L"IEVJ210SQL=1.7\r\nModule=<VJ210SQL>\r\nVersion=<21.0.78.6>");
  EXPECT_EQ(e.nGetModuleNumber(), 28u);
  EXPECT_EQ(sInfo(e, CXError::EIT_POSITION_ERREUR), L"<none>");
  // Fatal on purpose: the loop below is worth running only on the expected table. An error added
  // to or removed from the table must change this count too.
  ASSERT_EQ(gstMyModuleInfo28.nNbErrorDef, 26u);
  // Each definition must give its own number, level and message when an error is built from it
  // directly, without a throw.
  for (const STErrorDef& st : gstErrorDef28) {
    // Two arguments: as many as the longest message takes (84000001).
    const _CXErrorModule28 clErreur(nullptr, st.nId, L"ARG", L"ARG2");
    EXPECT_EQ(clErreur.nGetUserErrorCode(), st.nId);
    EXPECT_EQ(static_cast<i32>(clErreur.eGetErrorLevel()), st.nLevel) << st.nId;
    EXPECT_EQ(std::wstring(clErreur.pszGetUserMessage()), sMessageSQL(st.nMessage, L"ARG", L"ARG2")) << st.nId;
  }
  const _CXErrorModule28 clAvert(nullptr, ERRSQL_AVERT_FONCTION);
  EXPECT_EQ(static_cast<i32>(clAvert.eGetErrorLevel()), 65538);
}

TEST(SQLErrorThrow, ABooleanEntryMovesTheErrorIntoItsCaller) {
  CXError clAppelant(&gstMyModuleInfo28);
  bool bResultat = true;
  try {
    xThrowErrorSQL(2u, 1u, ERRSQL_MESSAGE, L"texte");
  } catch (_CXErrorModule28& e) {
    // The false result lets a boolean entry return this call directly, with its caller's error
    // already filled.
    bResultat = bErreurSQLVersAppelant(e, &clAppelant);
  }
  EXPECT_FALSE(bResultat);
  EXPECT_EQ(clAppelant.nGetUserErrorCode(), static_cast<unsigned int>(ERRSQL_MESSAGE));
  EXPECT_EQ(std::wstring(clAppelant.pszGetUserMessage()), sMessageSQL(2392, L"texte"));
  EXPECT_TRUE(bContient(clAppelant.pszGetDebugMessage(), L"IEVJ210SQL=2.1"));
}

// Whatever a boolean entry catches reaches its caller as an error: the
// library's as it is, memory that runs out as an error of level 3 (the
// out-of-memory error), any other exception as the internal error with the
// entry's reference; none passes on.
TEST(SQLErrorThrow, ABooleanEntryTurnsEveryExceptionIntoItsCallersError) {
  // The first row keeps its own reference 2.1 although the handler is given 1 and 28; only
  // exceptions foreign to the library take the handler's reference, 1.28.
  const struct {
    std::function<void()> fLance;
    unsigned int nUserError;  // 0: none, the level only
    const wchar_t* pszReference;
  } tab[] = {
      {[] { xThrowErrorSQL(2u, 1u, ERRSQL_MESSAGE, L"texte"); }, ERRSQL_MESSAGE, L"IEVJ210SQL=2.1"},
      {[] { throw std::bad_alloc(); }, 0, nullptr},
      {[] { throw std::length_error("x"); }, ERRSQL_INTERNE, L"IEVJ210SQL=1.28"},
      {[] { throw 3; }, ERRSQL_INTERNE, L"IEVJ210SQL=1.28"},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    CXError clAppelant(&gstMyModuleInfo28);
    // Starts true, so a handler that never ran would be noticed.
    bool bResultat = true;
    bool bPasse = false;
    try {
      // The inner handler plays the boolean entry and the outer one sees what escapes it. The
      // conversion receives no exception as an argument, so it must be called while one is being
      // handled.
      try {
        tab[i].fLance();
      } catch (...) {
        bResultat = bExceptionVersAppelant(&clAppelant, 1u, 28u);
      }
    } catch (...) {
      bPasse = true;
    }
    EXPECT_FALSE(bPasse);
    EXPECT_FALSE(bResultat);
    EXPECT_NE(clAppelant.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
    if (tab[i].nUserError != 0) EXPECT_EQ(clAppelant.nGetUserErrorCode(), tab[i].nUserError);
    if (tab[i].pszReference != nullptr) EXPECT_TRUE(bContient(clAppelant.pszGetDebugMessage(), tab[i].pszReference));
  }
  // No caller's error: nothing to fill, nothing passes on.
  try {
    throw std::bad_alloc();
  } catch (...) {
    EXPECT_FALSE(bExceptionVersAppelant(nullptr, 1u, 28u));
  }
}

// An interface that throws the library's errors lets out only errors: the
// library's (or another module's) as they are, memory that runs out as the
// out-of-memory error, anything else as the internal error of its
// reference, thrown in place of the foreign exception.
TEST(SQLErrorThrow, AThrowingEntryTurnsEveryOtherExceptionIntoTheLibrarysError) {
  // As in the table above, the library's error keeps its own reference, 6.1, and foreign
  // exceptions take the one given to the handler, 6.28.
  const struct {
    std::function<void()> fLance;
    unsigned int nUserError;      // 0: not checked
    const wchar_t* pszReference;  // null: not checked
    bool bMemoire;                // the out-of-memory error
  } tab[] = {
      {[] { xThrowErrorSQL(6u, 1u, ERRSQL_MESSAGE, L"texte"); }, ERRSQL_MESSAGE, L"IEVJ210SQL=6.1", false},
      {[] { throw std::bad_alloc(); }, 0, nullptr, true},
      {[] { throw std::runtime_error("x"); }, ERRSQL_INTERNE, L"IEVJ210SQL=6.28", false},
      {[] { throw 3; }, ERRSQL_INTERNE, L"IEVJ210SQL=6.28", false},
  };
  for (std::size_t i = 0; i < std::size(tab); ++i) {
    SCOPED_TRACE(i);
    bool bErreur = false;
    bool bAutre = false;
    try {
      try {
        tab[i].fLance();
      } catch (...) {
        // This call must leave by throwing. If it returned, bErreur would stay false and the check
        // after the handlers would fail.
        xExceptionEnErreurSQL(6u, 28u);
      }
    } catch (CXError& e) {
      bErreur = true;
      EXPECT_NE(e.eGetErrorLevel(), CXError::ERRORLEVEL_NONE);
      if (tab[i].nUserError != 0) EXPECT_EQ(e.nGetUserErrorCode(), tab[i].nUserError);
      if (tab[i].pszReference != nullptr) EXPECT_TRUE(bContient(e.pszGetDebugMessage(), tab[i].pszReference));
      if (tab[i].bMemoire) {
        // The expected level is read from a freshly made out-of-memory error, so the test does not
        // repeat its value.
        CXError clMemoire(&gstMyModuleInfo28);
        clMemoire.SetErrorNoMemory();
        EXPECT_EQ(e.eGetErrorLevel(), clMemoire.eGetErrorLevel());
      }
    } catch (...) {
      bAutre = true;
    }
    EXPECT_TRUE(bErreur);
    EXPECT_FALSE(bAutre);
  }
}

// A factory whose only answer to a failure is null: whatever making the
// object throws is that null.
TEST(SQLErrorThrow, AFactoryAnswersNullForWhateverMakingTheObjectThrows) {
  int n = 7;
  // On success the pointer comes back unchanged. The lambdas below spell out int* because a body
  // that only throws would be deduced as returning void.
  EXPECT_EQ(pNouveauOuNul([&] { return &n; }), &n);
  EXPECT_EQ(pNouveauOuNul([]() -> int* { throw std::bad_alloc(); }), nullptr);
  EXPECT_EQ(pNouveauOuNul([]() -> int* { throw std::length_error("x"); }), nullptr);
  EXPECT_EQ(pNouveauOuNul([]() -> int* { xThrowErrorSQL(2u, 1u, ERRSQL_MESSAGE, L"texte"); }), nullptr);
}

// A machine whose wish for warnings can be switched during a test, and which records the code of
// each warning it is sent.
class CVMAvertie final : public CVMSansEffet {
 public:
  bool AppelMacro_bWarningPerformance() override { return m_bVeut; }
  void SignaleWarningExecutionCodeCourant(CXError* pcl) override {
    // Only the code is kept, not the pointer, so nothing here depends on how long the error object
    // lives.
    m_tabCodes.push_back(pcl->nGetUserErrorCode());
  }
  bool m_bVeut = true;
  std::vector<unsigned int> m_tabCodes;
};

// Copies each text it receives and remembers the last left offset; -1 means that none has arrived.
// Release only counts, since the test holds the object on the stack.
class CReceveurWarning final : public ISQLInfoWarning {
 public:
  void vAjouteWarning(const wchar_t* psz, const tagRECT* pst) override {
    m_tabTextes.emplace_back(psz);
    m_nLeft = pst->left;
  }
  void vRelease() override { ++m_nReleases; }
  std::vector<std::wstring> m_tabTextes;
  int m_nLeft = -1;
  int m_nReleases = 0;
};

TEST(SQLWarnings, ReachTheMachineThatWantsThemOnceAndTheReceiver) {
  CVMAvertie clVM;
  {
    CSqlErreur clGestion(&clVM);
    EXPECT_TRUE(clGestion.bTraiteWarning());
    clGestion.AjouteWarning(ERRSQL_AVERT_FONCTION, tagRECT{4, 1, 8, 1});
    EXPECT_EQ(clVM.m_tabCodes, std::vector<unsigned int>{ERRSQL_AVERT_FONCTION});
    EXPECT_FALSE(clGestion.bErreurLevee());
    // The manager asks the machine again each time: once the wish is withdrawn, the same manager
    // stops handling warnings and the recorded count stays at 1.
    clVM.m_bVeut = false;
    EXPECT_FALSE(clGestion.bTraiteWarning());
    clGestion.AjouteWarning(ERRSQL_AVERT_FONCTION, tagRECT{4, 1, 8, 1});
    EXPECT_EQ(clVM.m_tabCodes.size(), 1u);
  }
  CReceveurWarning clReceveur;
  {
    CGestionErreur clGestion(TabErreurSql, kNB_TAB_ERREUR_SQL, 2, &clReceveur, &clVM);
    // The machine still refuses warnings at this point, so the answer comes from the receiver
    // alone.
    EXPECT_TRUE(clGestion.bTraiteWarning());
    clGestion.AjouteWarning(ERRSQL_AVERT_EXPRESSION, tagRECT{4, 1, 8, 1});
    ASSERT_EQ(clReceveur.m_tabTextes.size(), 1u);
    EXPECT_EQ(clReceveur.m_tabTextes[0], sMessageSQL(7800));
    EXPECT_EQ(clReceveur.m_nLeft, 4);
    EXPECT_EQ(clVM.m_tabCodes.size(), 1u);  // the machine does not want them
    EXPECT_FALSE(clGestion.bErreurLevee());
  }
  EXPECT_EQ(clReceveur.m_nReleases, 0);  // only the SQL form releases its receiver
  CSqlErreur clSansRien;
  EXPECT_FALSE(clSansRien.bTraiteWarning());
  // With neither receiver nor machine the warning has nowhere to go; the call only has to return
  // without harm.
  clSansRien.AjouteWarning(ERRSQL_AVERT_FONCTION, tagRECT{});
}

}  // namespace

}  // namespace vj
