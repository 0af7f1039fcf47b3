#include "tests/support/assembleur/DescriptionProjet.h"

#include "util/buffers/CVJBuffer.h"
#include "util/buffers/CVJBufferMark.h"
#include "util/strings/CTStringPL.h"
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
    case 3: {
      const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
      cl << w;
      if (w >= 4) cl << st.nDPI;
      if (w >= 5) cl << u32{40} << u32{0x102030};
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

// One entry of the external component table of a record of version v.
static void ComposantExterne(CVJBuffer& cl, const STComposantEcrit& c, u32 v) {
  const unsigned int n = v >= 261 ? CVJBufferMark::s_dwWriteBeginMark(&cl) : 0;
  Chaine(cl, c.sVJI);
  if (v >= 260) Chaine(cl, c.sNom);
  if (v >= 261) {
    Chaine(cl, c.sVJI);
    cl << c.nMode;
  }
  if (v >= 262) cl << u32{0};
  if (v >= 263) Chaine(cl, c.sVJK);
  if (v >= 273) cl << c.qwId;
  if (v >= 292) cl << c.bActif;
  if (v >= 311) Chaine(cl, L"");
  if (v >= 318) cl << u32{0};
  if (v >= 329) cl << u32{1};
  if (v >= 344) Chaine(cl, L"");
  if (v >= 356) cl << u32{0};
  if (v >= 261) CVJBufferMark::s_WriteEndMark(&cl, n);
}

std::string sComposantEmbarque(const STComposantEmbarque& st) {
  const u32 v = st.nVersionInterne;
  CVJBuffer cl;
  cl << u16{318} << static_cast<u16>(v) << static_cast<u32>(st.tabElements.size());
  for (const STElementEcrit& e : st.tabElements) Element(cl, e);
  Chaine(cl, st.sRepertoire);
  cl << u32{0};
  unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
  cl << u32{0};
  CVJBufferMark::s_WriteEndMark(&cl, n);
  if (v >= 336) {
    n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    Chaine(cl, st.sAnalyse);
    Chaine(cl, L"");
    Chaine(cl, L"");
    if (v > 338) {
      cl << u32{st.nImbriques != 0 ? 1u : 0u};
      // Each level opens its record and its extension; the levels close
      // from the innermost out.
      std::vector<unsigned int> tabMarques;
      for (u32 i = 1; i <= st.nImbriques; ++i) {
        cl << u16{318} << u16{384} << u32{0};
        Chaine(cl, L"");
        cl << u32{0};
        const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
        cl << u32{0};
        CVJBufferMark::s_WriteEndMark(&cl, m);
        tabMarques.push_back(CVJBufferMark::s_dwWriteBeginMark(&cl));
        Chaine(cl, L"");
        Chaine(cl, L"");
        Chaine(cl, L"");
        cl << u32{i < st.nImbriques ? 1u : 0u};
      }
      for (u32 i = st.nImbriques; i >= 1; --i) {
        cl << u64{0};
        CVJBufferMark::s_WriteEndMark(&cl, tabMarques.back());
        tabMarques.pop_back();
        const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
        Chaine(cl, L"CI_" + std::to_wstring(i));
        cl << u32{0};
        CVJBufferMark::s_WriteEndMark(&cl, m);
      }
    }
    if (v >= 343) cl << u64{0};
    CVJBufferMark::s_WriteEndMark(&cl, n);
  }
  if (v > 337) {
    n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    Chaine(cl, st.sNom);
    if (v >= 339) cl << st.bContexteIndependant;
    CVJBufferMark::s_WriteEndMark(&cl, n);
  }
  return sContenu(cl);
}

std::string sProjet(const STProjetEcrit& st) {
  const u32 v = st.nVersion;
  CVJBuffer cl;
  auto chaine = [&cl](const std::wstring& s) { Chaine(cl, s); };
  auto u = [&cl](u32 n) { cl << n; };
  auto section = [&cl](auto&& f) {
    const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    f();
    CVJBufferMark::s_WriteEndMark(&cl, n);
  };
  auto bloc = [&cl](const std::string& s) {
    cl << static_cast<u32>(s.size());
    if (!s.empty()) cl.Set(s.data(), static_cast<unsigned long>(s.size()));
  };
  // The common part's extension.
  if (v >= 336) {
    section([&] {
      chaine(st.sAnalyse);
      chaine(L"");
      chaine(L"");
      if (v > 338) {
        u(static_cast<u32>(st.tabComposantsEmbarques.size()));
        for (const STComposantEmbarque& c : st.tabComposantsEmbarques) {
          const std::string s = sComposantEmbarque(c);
          cl.Set(s.data(), static_cast<unsigned long>(s.size()));
        }
      }
      if (v >= 343) cl << u64{0x1122334455667788};
    });
  }
  if (v <= 360) u(0);                                   // other files
  if (v <= 335) chaine(L"");                            // analysis
  chaine(st.sPremiereFenetre);
  chaine(L"PROJET");
  chaine(L"");
  chaine(L"");
  CTStringPL().bSerialise(cl, CVJBuffer::MTS_UTF8_MARQUE);  // multilingual text
  if (v <= 335) chaine(L"");
  chaine(L"");                                          // text D
  u(1);                                                 // analysis option
  if (v <= 335) chaine(L"");
  u(st.nLangue);
  u(st.nModeTessaro);
  chaine(L"");
  chaine(L"");
  u(0);                                                 // text list F
  chaine(L"MBLHQN4862");
  u(0);                                                 // message files
  u(static_cast<u32>(st.tabComposants.size()));
  for (const STComposantEcrit& c : st.tabComposants) ComposantExterne(cl, c, v);
  chaine(st.sComposantPremiereFenetre);
  u(1);
  u(0);
  chaine(L"");                                          // text B
  u(1);
  u(1);
  chaine(L"");                                          // home page 18
  u(static_cast<u32>(st.tabLangues.size()));
  for (u32 n : st.tabLangues) u(n);
  u(st.dwMotOptions);
  u(0);                                                 // first module table
  for (u32 n : {1u, 100000u, 1u, 0u, 0u}) u(n);
  chaine(L"");
  u(0);
  chaine(L"");
  chaine(L"");
  u(1);
  chaine(L"");
  u(4900);
  for (int i = 0; i < 5; ++i) chaine(L"");
  u(static_cast<u32>(st.tabInfoLangues.size()));
  for (const std::string& s : st.tabInfoLangues) cl.Set(s.data(), static_cast<unsigned long>(s.size()));
  u(static_cast<u32>(-1));                              // configuration
  section([&] {
    for (int k = 0; k < 2; ++k) {
      section([&] {
        for (int i = 0; i < 4; ++i) u(0);
        if (v >= 320) {
          u(1);
          u(1);
        }
      });
    }
    u(0);
    u(100);
    if (v >= 304) {
      u(2);
      u(1);
      u(static_cast<u32>(-1));
    }
  });
  u(0);
  u(1);
  u(st.nOptionC);
  u(1);
  u(0);                                                 // help option
  u(static_cast<u32>(st.tabAides.size()));
  for (const auto& [s, n] : st.tabAides) {
    chaine(s);
    u(n);
  }
  auto fin = [&] {
    if (!st.sApres.empty()) cl.Set(st.sApres.data(), static_cast<unsigned long>(st.sApres.size()));
    return sContenu(cl);
  };
  if (v < 319) return fin();
  u(st.bAssistanceAutoQB);
  if (v < 321) return fin();
  u(0);
  if (v < 322) return fin();
  chaine(L"");
  chaine(L"");
  if (v < 323) return fin();
  chaine(L"");
  if (v < 324) return fin();
  u(0);
  chaine(L"ldap");
  u(389);
  u(3);
  if (v == 345) chaine(L"texte345");
  if (v < 325) return fin();
  u(1);
  if (v < 326) return fin();
  u(0);
  if (v < 327) return fin();
  u(st.bCreationAuto);
  if (v < 328) return fin();
  chaine(L"");
  chaine(L"");
  if (v < 337) return fin();
  u(st.nOptionK);
  if (v < 338) return fin();
  section([&] {
    u(static_cast<u32>(st.tabComposantsInternes.size()));
    for (const auto& [sNom, sFichier] : st.tabComposantsInternes) {
      chaine(sNom);
      chaine(sFichier);
      u(1);
      if (v >= 342) u(1);
    }
  });
  if (v < 340) return fin();
  u(0);                                                 // field animation 0
  if (v < 341) return fin();
  for (int i = 0; i < 3; ++i) u(0);                     // menu blocks
  if (v < 352) return fin();
  chaine(L"texte352");
  if (v < 353) return fin();
  if (v >= 359) u(static_cast<u32>(st.tabPlateformes.size()));
  for (const STEntreePlateformeEcrite& e : st.tabPlateformes) {
    if (v >= 359) {
      section([&] {
        bloc(e.sBloc);
        chaine(e.sFenetre);
        chaine(e.sComposant);
      });
    } else {
      bloc(e.sBloc);
      break;
    }
  }
  if (v < 359 && st.tabPlateformes.empty()) u(0);
  if (v < 354) return fin();
  section([&] {
    u(2);
    u(0);
    chaine(L"");
  });
  if (v < 355) return fin();
  u(0);
  if (v < 358) return fin();
  cl.SetTableau(st.tabJeuOptions.data(), static_cast<unsigned long>(st.tabJeuOptions.size()), 4);
  if (v < 360) return fin();
  chaine(L"palette");
  if (v < 362) return fin();
  u(0);
  if (v < 364) return fin();
  u(0);
  u(st.nModeCompatible);
  if (v < 365) return fin();
  u(1);
  if (v < 366) return fin();
  u(1);
  if (v < 367) return fin();
  section([&] {
    u(1);
    u(0);
    CTStringPL().bSerialise(cl, CVJBuffer::MTS_UTF8_MARQUE);
    chaine(L"");
  });
  if (v < 368) return fin();
  u(0);                                                 // second module table
  if (v < 369) return fin();
  u(1);
  if (v < 370) return fin();
  u(1);
  if (v < 372) return fin();
  u(0);
  if (v < 373) return fin();
  u(0);
  if (v < 374) return fin();
  u(0);
  u(st.eExtensionPages);
  if (v < 375) return fin();
  u(1);
  if (v < 376) return fin();
  chaine(L"maps");
  if (v < 377) return fin();
  u(0);
  if (v < 378) return fin();
  section([&] { u(7); });
  if (v < 379) return fin();
  u(st.nValeur5);
  if (v < 380) return fin();
  section([&] { u(2); });
  if (v < 381) return fin();
  u(st.bNationAutomatique);
  if (v < 383) return fin();
  u(st.eEditionAExec);
  if (v < 384) return fin();
  u(st.bUniteMultiplateforme);
  return fin();
}

std::string sProjetAncien(const STProjetAncienEcrit& st) {
  const u32 v = st.nVersion;
  const bool bCode = v >= 15;
  CVJBuffer cl(bCode ? CVJBuffer::BUFFER_CRYPT_HOMEMADE : CVJBuffer::BUFFER_CRYPT_AUCUN,
               bCode ? CVJBuffer::BUFFER_PACK_1 : CVJBuffer::BUFFER_PACK_AUCUN, 0, 4096, kMOT_DE_PASSE_PARTIE_EXEC);
  cl << static_cast<u16>(v);
  if (bCode) cl.DefineFirstCodedByte(kPREMIER_OCTET_CODE);
  auto chaine = [&cl](const std::wstring& s) { Chaine(cl, s); };
  auto u = [&cl](u32 n) { cl << n; };
  auto fin = [&] {
    if (bCode) cl.__CodeBuffer();
    return sContenu(cl);
  };
  u(static_cast<u32>(st.tabElements.size()));
  for (const STElementEcrit& e : st.tabElements) {
    chaine(e.sNomLogique);
    chaine(e.sNomPhysique);
    u(e.nType);
    u(0);
    if (v != 5) u(e.bRaye);
    if (v >= 11) cl << e.qwIdent;
    if (v >= 13) u(0);
  }
  u(static_cast<u32>(st.tabAutres.size()));
  for (const auto& [sChemin, n] : st.tabAutres) {
    chaine(sChemin);
    if (v == 275) u(n);
  }
  chaine(L"/projet");
  chaine(L"");
  chaine(st.sPremiereFenetre);
  chaine(L"PROJET");
  if (v >= 7) {
    chaine(L"");
    chaine(L"");
  }
  if (v >= 257) {
    CTStringPL cl2;
    cl2.SetLibelleDeLangue(st.sTexte.c_str(), static_cast<eLANGUE>(1));
    cl2.bSerialise(cl, CVJBuffer::MTS_UTF8_MARQUE);
  } else if (v >= 7) {
    chaine(st.sTexte);
  }
  if (v >= 8) {
    chaine(L"");
    chaine(L"");
  }
  if (v >= 9) u(1);
  if (v >= 10) chaine(L"");
  if (v >= 12) u(st.nLangue);
  if (v >= 16) {
    u(st.nModeTessaro);
    chaine(L"");
    chaine(L"");
  }
  if (v < 17) return fin();
  u(0);
  if (v >= 19) chaine(st.sMotDePasse);
  if (v < 257) return fin();
  u(0);
  if (v < 258) return fin();
  u(0);
  if (v < 259) return fin();
  u(static_cast<u32>(st.tabComposants.size()));
  for (const STComposantEcrit& c : st.tabComposants) ComposantExterne(cl, c, v);
  if (v >= 264) chaine(L"");
  if (v >= 265) {
    u(1);
    u(0);
  }
  if (v < 272) return fin();
  for (const STElementEcrit& e : st.tabElements) {
    const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    chaine(e.sNomLogique);
    chaine(L"");
    cl << e.qwIdCompilation;
    if (v >= 275) u(7);
    if (v >= 278) u(0);
    if (v >= 287) u(0);
    if (v >= 292) u(0);
    if (v >= 297) u(0);
    if (v >= 305) {
      u(1);
      chaine(L"WEB\\page.htm");
    }
    if (v >= 306) chaine(L"gabarit");
    if (v >= 313) chaine(L"");
    if (v >= 316) chaine(L"");
    CVJBufferMark::s_WriteEndMark(&cl, n);
  }
  if (v < 274) return fin();
  chaine(L"");
  if (v < 275) return fin();
  u(1);
  u(1);
  if (v < 276) return fin();
  for (const auto& a : st.tabAutres) u(a.second);
  if (v < 277) return fin();
  chaine(L"");
  if (v < 280) return fin();
  u(0);
  if (v < 282) return fin();
  u(st.dwMotOptions);
  if (v < 283) return fin();
  u(0);
  if (v < 285) return fin();
  u(0);
  if (v < 286) return fin();
  u(1);
  u(100000);
  u(1);
  if (v < 288) return fin();
  u(0);
  u(0);
  chaine(L"");
  if (v < 289) return fin();
  u(0);
  chaine(L"");
  chaine(L"");
  if (v < 290) return fin();
  u(1);
  chaine(L"");
  u(4900);
  for (int i = 0; i < 5; ++i) chaine(L"");
  if (v < 291) return fin();
  u(0);                                                 // languages
  if (v < 293) return fin();
  u(0);
  if (v < 294) return fin();
  u(3);
  cl << u8{1} << u8{2} << u8{3};
  if (v < 295) return fin();
  {
    const unsigned int n = CVJBufferMark::s_dwWriteBeginMark(&cl);
    for (int k = 0; k < 2; ++k) {
      const unsigned int m = CVJBufferMark::s_dwWriteBeginMark(&cl);
      for (int i = 0; i < 4; ++i) u(0);
      CVJBufferMark::s_WriteEndMark(&cl, m);
    }
    u(0);
    u(100);
    if (v >= 304) {
      u(2);
      u(1);
      u(5);
    }
    CVJBufferMark::s_WriteEndMark(&cl, n);
  }
  if (v < 296) return fin();
  u(0);
  if (v < 304) return fin();
  u(1);
  if (v < 307) return fin();
  u(st.nOptionC);
  if (v < 308) return fin();
  u(1);
  if (v < 310) return fin();
  u(0x55);
  if (v < 314) return fin();
  chaine(L"");
  u(0);
  if (v < 315) return fin();
  u(static_cast<u32>(st.tabAides.size()));
  for (const auto& [sNom, n] : st.tabAides) {
    chaine(sNom);
    u(n);
  }
  return fin();
}

}  // namespace vj::test
