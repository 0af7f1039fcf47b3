#include "tests/support/assembleur/BlocRessource.h"

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CodePages.h"
#include "vm/context/FormatRessource.h"

namespace vj::test {

using namespace formatressource;

std::string sBlocRessource(const STBlocRessourceEcrit& st) {
  const bool bCode = st.nVersion >= kVERSION_CODEE;
  CVJBufferMark b(bCode ? CVJBuffer::BUFFER_CRYPT_HOMEMADE : CVJBuffer::BUFFER_CRYPT_AUCUN,
                  bCode ? CVJBuffer::BUFFER_PACK_1 : CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096,
                  bCode ? kMOT_DE_PASSE : nullptr);
  b.DefineFirstCodedByte(kTAILLE_VERSION);
  const bool bSections = st.nVersion >= kVERSION_SECTIONS;
  b << st.nVersion;
  if (bSections) b << st.nSousVersion;
  unsigned int nDebut = 0;
  if (bSections) nDebut = CVJBufferMark::s_dwWriteBeginMark(&b);
  b << st.nIdentifiant;
  if (st.nVersion >= kVERSION_MOT_IGNORE) b << u32{0};
  b << static_cast<u32>(st.nCompte >= 0 ? st.nCompte : static_cast<i64>(st.tabTextes.size()));
  if (st.nVersion >= kVERSION_PREMIER_NUMERO) b << st.nPremier;
  b << st.nMax;
  if (st.nVersion >= kVERSION_LOCALE) b << st.nLocale;
  if (bSections) CVJBufferMark::s_WriteEndMark(&b, nDebut);
  u64 nTotal = 0;
  for (const auto& t : st.tabTextes) nTotal += t.sTexte.size() + 1;
  b << static_cast<u32>(st.nTotal >= 0 ? static_cast<u64>(st.nTotal) : nTotal);
  for (const auto& t : st.tabTextes) {
    unsigned int nEnregistrement = 0;
    if (bSections) nEnregistrement = CVJBufferMark::s_dwWriteBeginMark(&b);
    b << t.nNumero << static_cast<u32>(t.nLongueur >= 0 ? t.nLongueur : static_cast<i64>(t.sTexte.size()));
    if (st.nVersion < kVERSION_UNICODE) {
      std::string s(t.sTexte.size() * 2 + 1, '\0');
      const int n = WideCharToMultiByte(kCODE_PAGE_TEXTE, 0, t.sTexte.c_str(), static_cast<int>(t.sTexte.size()), s.data(),
                                        static_cast<int>(s.size()), nullptr, nullptr);
      s.resize(static_cast<std::size_t>(n > 0 ? n : 0));
      b.Set(s.c_str(), static_cast<unsigned long>(s.size() + 1));
    } else {
      b.SaveStringNewUtf8Mark(t.sTexte.c_str(), true, kCODE_PAGE_TEXTE);
    }
    if (bSections) CVJBufferMark::s_WriteEndMark(&b, nEnregistrement);
  }
  if (bCode) b.ForceCode();
  return std::string(reinterpret_cast<const char*>(b.pGetBuffer()), static_cast<std::size_t>(b.dwGetSize()));
}

}  // namespace vj::test
