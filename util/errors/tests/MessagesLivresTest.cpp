// The message files this system ships, read against the arguments their
// callers pass: every pattern formats as it did before its check
// (MessageVerifie.h), none is shown as it stands.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <string>

#include "util/errors/MessageVerifie.h"

namespace vj {
namespace {

// The texts of a message file: number -> pattern (the bytes widened one by
// one: the conversions are ASCII, the escapes leave them as they are).
std::map<unsigned, std::wstring> LitFichier(const std::string& sChemin) {
  std::map<unsigned, std::wstring> m;
  std::ifstream f(std::string(VJ_DOSSIER_SOURCES) + "/" + sChemin);
  EXPECT_TRUE(f.good()) << sChemin;
  std::string sLigne;
  while (std::getline(f, sLigne)) {
    if (sLigne.empty() || sLigne[0] == '#') continue;
    const std::size_t nTab = sLigne.find('\t');
    if (nTab == std::string::npos) continue;
    std::wstring sTexte;
    for (std::size_t i = nTab + 1; i < sLigne.size(); ++i) {
      sTexte.push_back(static_cast<wchar_t>(static_cast<unsigned char>(sLigne[i])));
    }
    m[static_cast<unsigned>(std::strtoul(sLigne.c_str(), nullptr, 10))] = sTexte;
  }
  return m;
}

const char* const kFICHIERS[] = {"util/errors/messages.txt", "db/module/messages.txt", "sql/module/messages.txt",
                                 "uni/module/messages.txt",  "java/module/messages.txt", "vm/module/messages.txt",
                                 "xml/module/messages.txt",  "trs/module/messages.txt"};

// The signature of the arguments a pattern's conversions read, in the
// spellings the check accepts ('!' for any other).
std::string SignatureLue(const std::wstring& s) {
  std::string sSignature;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != L'%') continue;
    if (++i < s.size() && s[i] == L'%') continue;
    while (i < s.size() && std::wstring(L"-+ #0123456789.").find(s[i]) != std::wstring::npos) ++i;
    const bool bLL = s.compare(i, 2, L"ll") == 0;
    if (bLL) i += 2;
    if (i >= s.size()) {
      sSignature += '!';
    } else if (std::wstring(L"diouxX").find(s[i]) != std::wstring::npos) {
      sSignature += bLL ? 'q' : 'd';
    } else if (!bLL && s[i] == L'c') {
      sSignature += 'd';
    } else if (!bLL && s[i] == L's') {
      sSignature += 's';
    } else {
      sSignature += '!';
    }
  }
  return sSignature;
}

TEST(MessagesLivres, EveryShippedPatternReadsOnlyWhatTheCheckAccepts) {
  int nTextes = 0;
  for (const char* pszFichier : kFICHIERS) {
    for (const auto& [n, s] : LitFichier(pszFichier)) {
      ++nTextes;
      const std::string sSignature = SignatureLue(s);
      EXPECT_EQ(sSignature.find('!'), std::string::npos) << pszFichier << " " << n;
      EXPECT_TRUE(bMotifConformeSignature(s.c_str(), sSignature.c_str())) << pszFichier << " " << n;
    }
  }
  EXPECT_GE(nTextes, 1400);  // 1473 texts when written
}

TEST(MessagesLivres, TheShippedPatternsConformToTheirCallersArguments) {
  // Message, file and the signature of what its callers pass
  // (kSIGNATURE_MESSAGE of their arguments' types).
  const struct {
    const char* pszFichier;
    unsigned n;
    const char* pszSignature;
  } cas[] = {
      // The error dump's labels (ErrorDump.cpp).
      {"util/errors/messages.txt", 28842, "ss"},   {"util/errors/messages.txt", 28843, ""},
      {"util/errors/messages.txt", 28844, ""},     {"util/errors/messages.txt", 28845, "ssdd"},
      {"util/errors/messages.txt", 25770, "ssd"},  {"util/errors/messages.txt", 28846, "sd"},
      {"util/errors/messages.txt", 28847, ""},     {"util/errors/messages.txt", 28848, ""},
      {"util/errors/messages.txt", 28849, ""},     {"util/errors/messages.txt", 25311, ""},
      {"util/errors/messages.txt", 28850, "d"},    {"util/errors/messages.txt", 28851, "d"},
      {"util/errors/messages.txt", 28852, "d"},    {"util/errors/messages.txt", 28853, "d"},
      {"util/errors/messages.txt", 28854, ""},     {"util/errors/messages.txt", 28855, ""},
      {"util/errors/messages.txt", 28856, ""},     {"util/errors/messages.txt", 28857, ""},
      {"util/errors/messages.txt", 28858, ""},     {"util/errors/messages.txt", 28859, ""},
      {"util/errors/messages.txt", 28860, ""},     {"util/errors/messages.txt", 28861, ""},
      {"util/errors/messages.txt", 28862, ""},     {"util/errors/messages.txt", 28863, "d"},
      {"util/errors/messages.txt", 28864, ""},     {"util/errors/messages.txt", 28865, "d"},
      // The engine's 64-bit record numbers and sizes (70412, 70402, 71919, 72318).
      {"db/module/messages.txt", 127, "qs"},       {"db/module/messages.txt", 136, "q"},
      {"db/module/messages.txt", 320, "sq"},       {"db/module/messages.txt", 378, "qqs"},
      // The machine's copies from and to a null address (2702, 2703).
      {"vm/module/messages.txt", 42702, "qq"},     {"vm/module/messages.txt", 42703, "qq"},
  };
  std::map<std::string, std::map<unsigned, std::wstring>> mFichiers;
  for (const auto& c : cas) {
    auto it = mFichiers.find(c.pszFichier);
    if (it == mFichiers.end()) it = mFichiers.emplace(c.pszFichier, LitFichier(c.pszFichier)).first;
    const auto itTexte = it->second.find(c.n);
    ASSERT_NE(itTexte, it->second.end()) << c.pszFichier << " " << c.n;
    EXPECT_TRUE(bMotifConformeSignature(itTexte->second.c_str(), c.pszSignature)) << c.pszFichier << " " << c.n;
  }
}

}  // namespace
}  // namespace vj
