// The value of CURRENT_USER, SYSTEM_USER and USER_NAME(): the user of the
// statement's connection, else the statement's own, else the process's
// account.
#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <string>

#include "include/INAConnectionDescription.h"
#include "sql/statements/ICommandeForOp.h"
#include "tests/support/ArbresSQL.h"

namespace vj {
namespace {

// AddRef and Release do nothing, so the test owns the object and can keep it on its stack. The
// name is held as a bare pointer, not copied, and must outlive the connection; the tests pass
// literals or null.
class CConnexionNommee final : public INAConnectionDescription {
 public:
  explicit CConnexionNommee(const wchar_t* psz) : m_pszUtilisateur(psz) {}
  void AddRef() override {}
  void Release() override {}
  int eGetProvider() const override { return 12; }
  const wchar_t* pszGetName() const override { return L"cnx"; }
  const wchar_t* pszGetConnectionDataBase() const override { return L""; }
  const wchar_t* pszGetConnectionDefaultDataBase() const override { return L""; }
  int nExternalRelease() override { return 0; }
  const wchar_t* pszGetConnectionUserName() const override { return m_pszUtilisateur; }

 private:
  const wchar_t* m_pszUtilisateur;
};

class NomUtilisateur : public test::CTestArbresSQL {
 protected:
  // The value starts null, so a readable result shows that GetUserName cleared that state. A
  // failed cast gives "?", which matches no expected name. The text is copied into the wstring
  // before cl goes away.
  static std::wstring Nom(const ICommandeForOp* pi) {
    CAny cl;
    cl.SetNull(true);
    GetUserName(pi, &cl);
    EXPECT_EQ(cl.nGetType(), 16);  // flags cleared
    const wchar_t* psz = nullptr;
    if (cl.__nCastToString(&psz, nullptr) != 0 || psz == nullptr) return L"?";
    return psz;
  }
};

TEST_F(NomUtilisateur, TheConnectionsUserComesFirst) {
  CConnexionNommee clMarie(L"marie");
  m_clCommande.m_piConnexion = &clMarie;
  EXPECT_EQ(Nom(&m_clCommande), L"marie");
  // A connection without a user: the statement's own.
  CConnexionNommee clSans(L"");
  m_clCommande.m_piConnexion = &clSans;
  EXPECT_EQ(Nom(&m_clCommande), L"alice");
  CConnexionNommee clNul(nullptr);
  m_clCommande.m_piConnexion = &clNul;
  EXPECT_EQ(Nom(&m_clCommande), L"alice");
  // The connections are local to this test while m_clCommande belongs to the fixture, so the
  // pointer is cleared before they die.
  m_clCommande.m_piConnexion = nullptr;
}

TEST_F(NomUtilisateur, WithoutAStatementTheProcesssAccount) {
  std::wstring sAttendu;
  // Without an account entry the expected name stays empty.
  if (const passwd* pst = getpwuid(geteuid()); pst != nullptr && pst->pw_name != nullptr) {
    // Going through unsigned char keeps a high byte positive: 0xE9 becomes U+00E9 instead of a
    // sign-extended value.
    for (const char* p = pst->pw_name; *p != '\0'; ++p) sAttendu.push_back(static_cast<unsigned char>(*p));
  }
  EXPECT_EQ(Nom(nullptr), sAttendu);
}

}  // namespace
}  // namespace vj
