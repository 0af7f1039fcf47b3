#include "tests/support/assembleur/DescriptionProjet.h"

#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "vm/project/FormatProjet.h"

namespace vj::test {

namespace {

std::string sContenu(CVJBuffer& cl) {
  return std::string(reinterpret_cast<const char*>(cl.pGetBuffer()), static_cast<std::size_t>(cl.dwGetSize()));
}

void Chaine(CVJBuffer& cl, const std::wstring& s) { cl.SetString(s.c_str()); }

void Element(CVJBuffer& cl, const STElementEcrit& e) {
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  Chaine(cl, e.sNomLogique);
  cl << static_cast<u32>(e.nVersion | (e.nExtension << 16));
  const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
  Chaine(cl, e.sNomPhysique);
  cl << e.nType << u32{0} << e.bRaye << e.qwIdent << u32{0};
  Chaine(cl, L"");
  cl << e.qwIdCompilation;
  Chaine(cl, L"");
  Chaine(cl, L"");
  if (e.nVersion >= 1) cl << e.bPublic;
  if (e.nVersion >= 2) Chaine(cl, e.sNomLogique);
  CVJBufferMark::s_WriteEndMark(&cl, m);
  if (e.bProjet) {
    const unsigned int p = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << u32{1} << u32{0} << u32{0} << u32{1} << u32{0xFFFFFFFF} << u32{0};
    Chaine(cl, L"");
    if (e.nExtension != 0) cl << u64{0} << u32{0} << u32{0};
    CVJBufferMark::s_WriteEndMark(&cl, p);
  }
  CVJBufferMark::s_WriteEndMark(&cl, n);
}

}  // namespace

std::string sEnsemble(const STEnsembleEcrit& st) {
  if (st.nVersion < kVERSION_ENSEMBLE_CODE) {
    CVJBuffer clPlain;
    clPlain << static_cast<u16>(st.nVersion);
    if (!st.sSuite.empty()) clPlain.Set(st.sSuite.data(), static_cast<unsigned long>(st.sSuite.size()));
    return sContenu(clPlain);
  }
  CVJBuffer cl(CVJBuffer::BUFFER_CRYPT_HOMEMADE, CVJBuffer::BUFFER_PACK_1, 0, 4096, kMOT_DE_PASSE_PARTIE_EXEC);
  cl << static_cast<u16>(st.nVersion);
  cl.DefineFirstCodedByte(kPREMIER_OCTET_CODE);
  cl << static_cast<u16>(st.nVersionInterne) << static_cast<u32>(st.tabElements.size());
  for (const STElementEcrit& e : st.tabElements) Element(cl, e);
  Chaine(cl, st.sRepertoire);
  cl << st.dwMot;
  if (st.nVersion >= kVERSION_ENSEMBLE_AUTRES) {
    const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << static_cast<u32>(st.tabAutres.size());
    for (const auto& [s, f] : st.tabAutres) {
      const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
      Chaine(cl, s);
      cl << f;
      CVJBufferMark::s_WriteEndMark(&cl, m);
    }
    CVJBufferMark::s_WriteEndMark(&cl, n);
  }
  if (!st.sSuite.empty()) cl.Set(st.sSuite.data(), static_cast<unsigned long>(st.sSuite.size()));
  cl.__CodeBuffer();
  return sContenu(cl);
}

std::string sPlateforme(const STPlateformeEcrite& st) {
  CVJBuffer cl;
  cl << st.nType;
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << st.nVersion;
  Chaine(cl, st.sNom);
  cl << st.nType << st.nId << u32{0} << st.nLargeur << st.nHauteur;
  Chaine(cl, L"coque.png");
  if (st.nVersion >= 1) cl << u32{0} << u32{0} << u32{0};
  if (st.nVersion >= 2) cl << st.qwId;
  if (st.nVersion >= 11) cl << u32{1} << u32{0};
  if (st.nVersion >= 16) cl << u32{0};
  if (st.nVersion >= 17) cl << st.nDPI;
  CVJBufferMark::s_WriteEndMark(&cl, n);
  const u32 w = st.nVersionGenre;
  switch (st.nType) {
    case 1: {
      const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
      cl << w << u32{0} << u32{1} << u32{0} << u32{26} << u32{13} << u32{0} << u32{0};
      if (w >= 1) cl << u32{0xC4CEE4};
      CVJBufferMark::s_WriteEndMark(&cl, m);
      break;
    }
    case 2: {
      const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
      cl << w;
      if (w >= 3) cl << st.nDPI;
      if (w >= 9) cl << u32{24};
      if (w >= 10) cl << u32{48};
      CVJBufferMark::s_WriteEndMark(&cl, m);
      break;
    }
    case 4:
    case 7: {
      const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
      cl << w << u32{0};
      if (w >= 12) cl << st.nDPI;
      CVJBufferMark::s_WriteEndMark(&cl, m);
      break;
    }
    case 5:
      if (st.nVersion >= 17) {
        const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
        cl << u32{0} << u32{56} << u32{0x141414} << u32{5};
        CVJBufferMark::s_WriteEndMark(&cl, m);
      }
      break;
    default: break;
  }
  return sContenu(cl);
}

std::string sLangue(const STLangueEcrite& st) {
  CVJBuffer cl;
  auto chaine = [&cl](const wchar_t* psz) { cl.SaveString(psz, CVJBuffer::MTS_UTF8_MARQUE, 1252); };
  const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << st.nVersion << st.nLangue << st.nAlphabet << u32{0};
  cl << u32{0} << u32{0} << u32{0} << st.bDateWindows << u32{0};
  unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{0} << u32{0} << st.nNegatifNombre << st.nDecimalesNombre;
  chaine(L","); chaine(L" "); chaine(L"3");
  CVJBufferMark::s_WriteEndMark(&cl, m);
  m = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{0} << u32{0} << u32{0} << st.nNegatifMonnaie << st.nPositifMonnaie << st.nDecimalesMonnaie;
  chaine(L"EUR"); chaine(L","); chaine(L" ");
  CVJBufferMark::s_WriteEndMark(&cl, m);
  m = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{1};
  chaine(L"HH:mm"); chaine(L"s"); chaine(L"AM"); chaine(L"PM");
  CVJBufferMark::s_WriteEndMark(&cl, m);
  m = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{0} << u32{0};
  chaine(L"dd/MM/yyyy"); chaine(L"/");
  CVJBufferMark::s_WriteEndMark(&cl, m);
  if (st.nVersion >= 2) {
    cl << u32{1};
    chaine(L"lun;mar"); chaine(L"jan;fev");
  }
  if (st.nVersion >= 3) chaine(L"o;Ko;Mo;Go;To");
  if (st.nVersion >= 4) {
    m = CVJBufferMark::s_dwWriteBeginMark(&cl);
    cl << u32{1};
    chaine(L"x");
    chaine(L"HH:mm");
    CVJBufferMark::s_WriteEndMark(&cl, m);
  }
  if (st.nVersion >= 5) cl << u64{0};
  if (st.nVersion >= 8) {
    cl << u32{1036};
    chaine(L"");
  }
  if (st.nVersion >= 9) cl << u32{1036};
  if (st.nVersion >= 10) {
    cl << static_cast<u32>(st.tabLibelles.size());
    for (const auto& [k, s] : st.tabLibelles) {
      const unsigned int e = CVJBufferMark::s_dwWriteBeginMark(&cl);
      cl << k;
      chaine(s.c_str());
      CVJBufferMark::s_WriteEndMark(&cl, e);
    }
  }
  CVJBufferMark::s_WriteEndMark(&cl, n);
  return sContenu(cl);
}

}  // namespace vj::test
