#include "tests/support/assembleur/FichierBibliotheque.h"

#include <cstdio>
#include <cstring>

#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTString.h"
#include "vm/library/FormatVJL.h"

namespace vj::test {

using namespace formatvjl;

namespace {

void Ajoute32(std::string& s, u32 n) { s.append(reinterpret_cast<const char*>(&n), 4); }
void Ajoute64(std::string& s, u64 n) { s.append(reinterpret_cast<const char*>(&n), 8); }

std::string sContenu(CVJBuffer& cl) {
  return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), static_cast<std::size_t>(cl.dwGetSize()));
}

// The coded form of a buffer's content under the library block password.
std::string sCode(const std::string& s) {
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_BLOCS);
  if (!s.empty()) cl.Set(s.data(), static_cast<unsigned long>(s.size()));
  cl.__CodeBuffer();
  return sContenu(cl);
}

void Chaine(CVJBuffer& cl, const std::wstring& s) { cl.SetString(s.c_str()); }

// The coded form of a link block under the link password.
std::string sCodeLink(const std::string& s) {
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_LINK);
  cl.Set(s.data(), static_cast<unsigned long>(s.size()));
  cl.__CodeBuffer();
  return sContenu(cl);
}

void Parties(CVJBuffer& cl, const std::vector<std::pair<u32, std::string>>& tab, std::string& sDonnees,
             u64 nDecale = 0) {
  cl << static_cast<u32>(tab.size());
  for (const auto& p : tab) {
    cl << p.first << static_cast<u64>(sDonnees.size()) + nDecale << static_cast<u32>(p.second.size());
    sDonnees += p.second;
  }
}

}  // namespace

std::string CFichierBibliotheque::sPartieCodee(const std::string& s) { return sCode(s); }

std::string CFichierBibliotheque::sOctets() const {
  const u32 f = nFormat;
  std::string sDonnees;

  // The index.
  CVJBufferMark clIndex;
  clIndex << (bCompteForce ? nCompteForce : static_cast<u32>(tabElements.size()));
  for (const STElementBibliotheque& e : tabElements) {
    unsigned int nMarque = 0;
    if (f >= kFORMAT_SECTIONS) nMarque = CVJBufferMark::s_dwWriteBeginMark(&clIndex);
    Chaine(clIndex, e.sNomLogique);
    Chaine(clIndex, e.sNomPhysique);
    clIndex << e.nType << e.nFlags;
    Parties(clIndex, e.tabLangues, sDonnees, e.nDecaleLangues);
    if (f >= kENTREE_RESSOURCES) {
      clIndex << e.nIdRessource;
      Parties(clIndex, e.tabRessources, sDonnees);
    }
    if (f >= kENTREE_CODE) {
      clIndex << static_cast<u64>(sDonnees.size()) + e.nDecaleCode << static_cast<u32>(e.sCode.size());
      sDonnees += e.sCode;
    }
    if (f >= kENTREE_DESC) {
      clIndex << static_cast<u64>(sDonnees.size()) << static_cast<u32>(e.sDesc.size());
      sDonnees += e.sDesc;
    }
    if (f >= kENTREE_VERSION) clIndex << static_cast<u32>(1);
    if (f >= kENTREE_SIGNATURE) clIndex << static_cast<u32>(0) << static_cast<u64>(0);
    if (f >= kENTREE_ENSEMBLE) Chaine(clIndex, e.sEnsemble);
    if (f >= kENTREE_EXTERNE && e.sNomExterne.empty()) clIndex << static_cast<u32>(4);  // an empty section
    if (f >= kENTREE_EXTERNE && !e.sNomExterne.empty()) {
      // Execution name and its kind, extraction name and its kind, options.
      const unsigned int nExterne = CVJBufferMark::s_dwWriteBeginMark(&clIndex);
      clIndex << CTString(e.sNomExterne.c_str()) << e.nTypeNomExterne << CTString(L"") << static_cast<u32>(0)
              << static_cast<u32>(0);
      CVJBufferMark::s_WriteEndMark(&clIndex, nExterne);
    }
    if (f >= kFORMAT_SECTIONS) CVJBufferMark::s_WriteEndMark(&clIndex, nMarque);
  }
  std::string sIndex = sContenu(clIndex);
  if (f >= kFORMAT_INDEX_CODE) sIndex = sCode(sIndex);

  // The version block.
  std::string sVersionBloc;
  if (bBlocVersion) {
    CVJBufferMark cl;
    for (const std::wstring* p : {&sNomComposant, &sSociete, &sCopyright, &sVersion, &sDescription}) Chaine(cl, *p);
    if (f >= 9) {
      cl << static_cast<u32>(0);
      cl << static_cast<u32>(sBlocComposants.size());
      if (!sBlocComposants.empty()) cl.Set(sBlocComposants.data(), static_cast<unsigned long>(sBlocComposants.size()));
    }
    if (f >= 10) {
      cl << nBuild;
      Chaine(cl, sVersionCompatible);
      Chaine(cl, L"");
    }
    if (f >= 11) cl << static_cast<u32>(0) << nIdBuild;
    if (f >= 12) {
      Chaine(cl, L"21.0");
      cl << static_cast<u32>(21) << static_cast<u32>(21);
    }
    if (f >= 31) {
      cl << nNumeroPatch;
      Chaine(cl, sGUID);
    }
    if (f >= 32) cl << static_cast<u32>(0);
    if (f >= 51) {
      cl << static_cast<u32>(0);
      Chaine(cl, L"");
    }
    if (f >= 52) cl << static_cast<u16>(0) << static_cast<u16>(0) << static_cast<u16>(0);
    if (f >= 53) cl << static_cast<u32>(0) << static_cast<u32>(0) << static_cast<u64>(0);
    if (f >= 103) cl << static_cast<u64>(0) << static_cast<u32>(0);
    if (f >= 104) {
      Chaine(cl, L"");
      Chaine(cl, L"");
    }
    if (f >= 105) Chaine(cl, L"");
    if (f >= 301) {
      Chaine(cl, L"");
      Chaine(cl, L"");
    }
    if (f >= 303) Chaine(cl, L"");
    if (f >= 304) cl << nLanguePrincipale;
    if (f >= 305) {
      cl << static_cast<u32>(tabLangues.size());
      for (u32 n : tabLangues) cl << n;
    }
    if (f >= 501) Chaine(cl, L"");
    if (f >= 601) cl << static_cast<u32>(0);
    if (f >= 701) CCompatAnsiUnicode::Unicode.Serialise(cl);
    if (f >= 801) {
      const std::string sLink = sBlocLink.empty() ? std::string() : sCodeLink(sBlocLink);
      cl << static_cast<u32>(sLink.size());
      if (!sLink.empty()) cl.Set(sLink.data(), static_cast<unsigned long>(sLink.size()));
    }
    if (f >= 2101) {
      Chaine(cl, L"");
      Chaine(cl, L"");
    }
    if (f >= 2102) cl << static_cast<u32>(0);
    if (f >= 2103) cl << static_cast<u64>(0) << static_cast<u32>(0);
    sVersionBloc = sCode(sContenu(cl));
  }

  std::string s;
  // The typed header.
  s.append("TLM", 4);
  Ajoute32(s, 20);
  Ajoute32(s, kTYPE_FICHIER);
  s.append(8, '\0');
  Ajoute32(s, nFormat);
  Ajoute32(s, nFlags);
  Ajoute32(s, static_cast<u32>(sVersionBloc.size()));
  s += sVersionBloc;
  Ajoute64(s, 0);  // code block offset
  Ajoute32(s, static_cast<u32>(sIndex.size()));
  s += sIndex;
  if (f >= kFORMAT_SECTIONS) Ajoute32(s, 0);
  if (f < kFORMAT_DONNEES_DIRECTES) s.append(kDECALAGE_DONNEES, '\0');
  s += sDonnees;
  return s;
}

bool CFichierBibliotheque::bEcrit(const std::string& sChemin) const {
  const std::string s = sOctets();
  std::FILE* pf = std::fopen(sChemin.c_str(), "wb");
  if (pf == nullptr) return false;
  const bool b = std::fwrite(s.data(), 1, s.size(), pf) == s.size();
  return std::fclose(pf) == 0 && b;
}

std::string sBlocComposants(u32 nVersion, const std::vector<STDescEcrite>& tab) {
  CVJBufferMark cl;
  cl << nVersion << static_cast<u32>(tab.size());
  for (const STDescEcrite& st : tab) {
    const unsigned int nDebut = static_cast<unsigned int>(cl.dwGetOffset());
    cl << static_cast<u32>(0);
    Chaine(cl, st.sNom);
    Chaine(cl, st.sChemin);
    Chaine(cl, st.sVersion);
    cl << st.nValeur;
    if (nVersion >= 2) cl << st.nFlags << static_cast<u32>(0) << static_cast<u32>(0);
    if (nVersion >= 3) Chaine(cl, st.sGUID);
    if (!st.sSurplus.empty()) cl.Set(st.sSurplus.data(), static_cast<unsigned long>(st.sSurplus.size()));
    const u32 nLongueur = st.nLongueurForcee >= 0 ? static_cast<u32>(st.nLongueurForcee)
                                                  : static_cast<u32>(cl.dwGetOffset() - nDebut);
    cl.SetNombreElement(nDebut, nLongueur);
  }
  return sContenu(cl);
}

}  // namespace vj::test

namespace vj::test {

std::string sBlocLink(u32 nVersion, u32 nEntete, const std::vector<STLinkEcrit>& tab, int nCompteForce) {
  CVJBufferMark cl;
  const unsigned int nBloc = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << nVersion;
  const unsigned int nInterne = CVJBufferMark::s_dwWriteBeginMark(&cl);
  if (nVersion > 1) cl << nEntete;
  const unsigned int nListe = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << (nCompteForce >= 0 ? static_cast<u32>(nCompteForce) : static_cast<u32>(tab.size()));
  for (const STLinkEcrit& st : tab) {
    const unsigned int nLink = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << st.nType;
    Chaine(cl, st.sNom);
    Chaine(cl, st.sComposante);
    const unsigned int nNoms = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << static_cast<u32>(st.tabMembres.size());
    for (const std::wstring& sMembre : st.tabMembres) {
      const unsigned int nMembre = CVJBufferMark::s_dwWriteBeginMark(&cl);
      cl << CTString(sMembre.c_str());
      CVJBufferMark::s_WriteEndMark(&cl, nMembre);
    }
    CVJBufferMark::s_WriteEndMark(&cl, nNoms);
    if (!st.sSurplus.empty()) cl.Set(st.sSurplus.data(), static_cast<unsigned long>(st.sSurplus.size()));
    CVJBufferMark::s_WriteEndMark(&cl, nLink);
  }
  CVJBufferMark::s_WriteEndMark(&cl, nListe);
  CVJBufferMark::s_WriteEndMark(&cl, nInterne);
  CVJBufferMark::s_WriteEndMark(&cl, nBloc);
  return sContenu(cl);
}

}  // namespace vj::test

namespace vj::test {

std::string sListeVJLExterne(const std::vector<std::wstring>& tab) {
  CVJBuffer cl;
  cl << u32{0} << static_cast<u32>(tab.size());
  for (const std::wstring& s : tab) {
    cl << u32{0};
    Chaine(cl, s);
  }
  return CFichierBibliotheque::sPartieCodee(sContenu(cl));
}

}  // namespace vj::test
