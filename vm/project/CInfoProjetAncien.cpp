// The project record below version 317 (v the leading version word, 5 to
// 316): the set's loader reads only that word; everything else is read
// here, the set's elements included. From 15 the bytes after the first two
// are packed and enciphered under the execution-part password. Items, with
// "from n" / "end < n" as in CInfoProjet.cpp:
//   u32 E, E elements [string logical; string physical; u32 type; u32;
//     v != 5: u32 struck out; from 11 u64 id; from 13 u32]
//   u32 N, N strings other files (v == 275: a flag after each)
//   string directory; string analysis; string first window; string name
//   from 7: two strings data dirs; multilingual text (7-256 one string,
//   from 257 full); from 8: string middle, string text D; from 9 u32
//   analysis option; from 10 string model; from 12 u32 language; from 16
//   u32 user-rights mode, two strings dirs; end<17 u32 n, n strings list F;
//   from 19 string password; end<257 message files; end<258 u32; end<259
//   external components; from 264 string component of the first window;
//   from 265 u32 G, u32 H; end<272 E supplements [string logical; string;
//   u64 id; from 275 u32 first word; from 278 u32; from 287 u32; from 292
//   u32 execution; from 297 u32; from 305 u32 n, n strings; from 306
//   string template; from 313 string; from 316 string]; end<274 string B;
//   end<275 u32 I, u32 J; end<276 N flags; end<277 string home page 18;
//   end<280 u32 n, n u32 languages; end<282 u32 option word; end<283 u32
//   n, n [string; from 284 two strings]; end<285 u32; end<286 u32 T, U, V;
//   end<288 u32 L, M, string N; end<289 u32 O, string P, string Q; end<290
//   value 1, text 1, port, texts 2 to 6; end<291 languages; end<293 u32
//   configuration; end<294 u32 length, bytes; end<295 animation block;
//   end<296 u32 R; end<304 u32 S; end<307 u32 C; end<308 u32 E; end<310
//   u32 set word; end<314 string, u32 help option; from 315 help files.
#include "util/buffers/CVJBuffer.h"
#include "vm/project/CInfoProjet.h"
#include "vm/project/FormatProjet.h"
#include "vm/project/SectionProjet.h"

namespace vj {

using namespace projet;

bool CInfoProjet::bChargeObsolete(CVJBuffer& cl, u16 nVersion, CXError*, const wchar_t*) {
  const u32 v = nVersion;
  // 1.
  if (v < kVERSION_ENSEMBLE_COURANTE) m_bAncienEnregistrement = true;
  // 2.
  if (v >= 15 && cl.dwGetOffset() == kPREMIER_OCTET_CODE) {
    cl.DefineFirstCodedByte(kPREMIER_OCTET_CODE);
    cl.ChangeCryptMethod(CVJBuffer::BUFFER_CRYPT_HOMEMADE, true);
    cl.ChangePassword(_pszGetMdpExec());
    cl.ChangePackMethod(CVJBuffer::BUFFER_PACK_1, true);
  }
  // 3.
  const u32 E = xLitU32(cl);
  for (u32 i = 0; i < E; ++i) {
    CTString sLogique, sPhysique;
    xLitChaine(cl, sLogique);
    xLitChaine(cl, sPhysique);
    const u32 nType = sdwMigrationTypeVJFile(xLitU32(cl));
    xLitU32(cl);
    const u32 bRaye = v != 5 ? xLitU32(cl) : 0;
    const u64 qwIdent = v >= 11 ? xLitU64(cl) : 0;
    if (v >= 13) xLitU32(cl);
    auto* pcl = new CInfoElementPrj();
    pcl->dwAddRef();
    pcl->SetNomLogique(sLogique.pszGet());
    pcl->m_sNomPhysique = sPhysique;
    pcl->m_nType = nType;
    pcl->m_bRaye = bRaye;
    pcl->m_qwIdentElement = qwIdent;
    if (v <= 271) {
      pcl->m_qwIdElement = s_qwGetGUID();
      pcl->m_nPremierMot = 1;
    }
    pcl->m_bDejaSauve = true;
    pcl->m_bHorsEnsemble = false;
    pcl->m_bExecution = 1;
    if (!pcl->m_sNomLogique.bEstVide()) m_clTable.Ajoute(pcl);
    pcl->dwRelease();
  }
  // 4.
  const u32 N = xLitU32(cl);
  for (u32 i = 0; i < N; ++i) {
    CTString s;
    xLitChaine(cl, s);
    m_tabAutre.push_back(s);
    if (v <= 274) m_tabAutreDansBibli.push_back(1);
    else if (v == 275) m_tabAutreDansBibli.push_back(static_cast<signed char>(xLitDrapeau(cl)));
  }
  // 5.
  xLitChaine(cl, m_sRepertoire);
  xLitChaine(cl, m_sAnalyse);
  xLitChaine(cl, m_sPremiereFenetre);
  xLitChaine(cl, m_sNomComposant);
  // 6.
  if (v >= 7) {
    xLitChaine(cl, m_sRepDonneeExe);
    xLitChaine(cl, m_sRepDonneeTest);
  } else {
    m_sRepDonneeExe = L"";
    m_sRepDonneeTest = L"";
  }
  // 7.
  m_clTexteMultilingue.SupprimeTouteLangue();
  if (v >= 257) {
    if (!m_clTexteMultilingue.bDeserialise(cl, nullptr, CVJBuffer::MTS_LECTURE)) xErreurLecture(L"multilingual text");
  } else if (v >= 7) {
    CTString s;
    xLitChaine(cl, s);
    m_clTexteMultilingue.SetLibelleDeLangue(s, static_cast<eLANGUE>(1));
  }
  // 8.
  if (v >= 8) {
    xLitChaine(cl, m_sMilieu);
    xLitChaine(cl, m_sTexteD);
  } else {
    m_sMilieu = L"";
    m_sTexteD = L"";
  }
  if (v < 307) {
    m_nOptionC = m_sTexteD.bEstVide() ? 0 : 2;
    m_nOptionE = 0;
  }
  // 9 to 11.
  m_nOptionAnalyse = v >= 9 ? xLitU32(cl) : 1;
  if (v >= 10) xLitChaine(cl, m_sUML);
  else m_sUML = L"";
  m_eLangue = v >= 12 ? xLitU32(cl) : 1;
  if (m_eLangue == 0) m_eLangue = 1;
  // 12.
  if (v >= 16) {
    // A mode of the user-rights feature makes the settings the compatible
    // ones, as in the current record: the old record has no word of its own
    // for them.
    m_stTessaro.nMode = xLitU32(cl);
    if (m_stTessaro.nMode != 0) {
      m_stTessaro.nModeCompatible = 1;
      m_stTessaro.nValeur5 = 1;
    }
    xLitChaine(cl, m_stTessaro.sRepExe);
    xLitChaine(cl, m_stTessaro.sRepTest);
  } else {
    SansTessaro();
  }
  // 13.
  if (v < 17) return true;
  {
    const u32 n = xLitU32(cl);
    m_tabTexteF.clear();
    for (u32 i = 0; i < n; ++i) {
      CTString s;
      xLitChaine(cl, s);
      m_tabTexteF.push_back(s);
    }
  }
  // 14.
  if (v >= 19) xLitChaine(cl, m_stTessaro.sMotDePasse);
  else m_stTessaro.sMotDePasse = kMOT_DE_PASSE_TESSARO_DEFAUT;
  if (v < 257) return true;                                 // 15.
  m_clTabVJM.Deserialise(cl);
  if (v < 258) return true;                                 // 16.
  xLitU32(cl);
  if (v < 259) return true;                                 // 17.
  __DeserialiseTabComposantExterne(cl, v);
  if (v >= 264) xLitChaine(cl, m_sComposantPremiereFenetre);  // 18.
  else m_sComposantPremiereFenetre = L"";
  if (v >= 265) {                                           // 19.
    m_nOptionG = xLitU32(cl);
    m_nOptionH = xLitU32(cl);
  } else {
    m_nOptionG = 1;
    m_nOptionH = 0;
  }
  if (v < 272) return true;                                 // 20.
  for (u32 i = 0; i < E; ++i) {
    const unsigned int nFin = xDebutSection(cl);
    CTString sNom, s;
    xLitChaine(cl, sNom);
    xLitChaine(cl, s);
    u64 qwId = xLitU64(cl);
    if (v <= 272) qwId = s_qwGetGUID();
    const u32 nPremier = v >= 275 ? xLitU32(cl) : 1;
    if (v >= 278) xLitU32(cl);
    if (v >= 287) xLitU32(cl);
    const u32 bExecution = v >= 292 ? xLitU32(cl) : 1;
    if (v >= 297) xLitU32(cl);
    std::vector<CTString> tabRep;
    bool bRep = false;
    if (v >= 305) {
      bRep = true;
      const u32 n = xLitU32(cl);
      for (u32 k = 0; k < n; ++k) {
        CTString sRep;
        xLitChaine(cl, sRep);
        tabRep.push_back(sRep);
      }
    }
    CTString sGabarit;
    if (v >= 306) xLitChaine(cl, sGabarit);
    if (v >= 313) xLitChaine(cl, s);
    if (v >= 316) xLitChaine(cl, s);
    FinSection(cl, nFin);
    auto* pcl = dynamic_cast<CInfoElementPrj*>(pclRechercheElementEx(sNom.pszGet(), 3));
    if (pcl == nullptr) continue;
    pcl->m_qwIdElement = qwId;
    pcl->m_nPremierMot = nPremier;
    pcl->m_bHorsEnsemble = false;
    pcl->m_bExecution = bExecution;
    if (bRep) pcl->m_tabRepGeneration = std::move(tabRep);
    if (v >= 306) pcl->m_sDerniereChaine = sGabarit;
  }
  if (v < 274) return true;                                 // 21.
  xLitChaine(cl, m_sTexteB);
  if (v < 275) return true;                                 // 22.
  m_nOptionI = xLitU32(cl);
  m_nOptionJ = xLitU32(cl);
  if (v < 276) return true;                                 // 23.
  for (u32 i = 0; i < N; ++i) m_tabAutreDansBibli.push_back(static_cast<signed char>(xLitDrapeau(cl)));
  if (v < 277) return true;                                 // 24.
  xLitChaine(cl, m_sPageIndexVersion18);
  if (v < 280) return true;                                 // 25.
  {
    const u32 n = xLitU32(cl);
    if (n > cl.dwGetReste() / 4) xErreurLecture(L"languages");
    m_tabLangues.clear();
    for (u32 i = 0; i < n; ++i) m_tabLangues.push_back(xLitU32(cl));
  }
  if (v < 282) return true;                                 // 26.
  {
    u32 w = xLitU32(cl);
    if (v <= 308) w &= ~(1u << 26);
    if (v < 312) w |= 1u << 27;
    w &= ~((1u << 28) | (1u << 29));
    m_dwMotOptions = w;
    m_nJeuOptions = s_nJeuOptionsDepuisMot(w);
  }
  if (v < 283) return true;                                 // 27.
  {
    const u32 n = xLitU32(cl);
    for (u32 i = 0; i < n; ++i) {
      const unsigned int nFin = xDebutSection(cl);
      CTString s;
      xLitChaine(cl, s);
      if (v >= 284) {
        xLitChaine(cl, s);
        xLitChaine(cl, s);
      }
      FinSection(cl, nFin);
    }
  }
  if (v < 285) return true;                                 // 28.
  xLitU32(cl);
  if (v < 286) return true;                                 // 29.
  m_nOptionT = xLitU32(cl);
  m_nOptionU = xLitU32(cl);
  m_nOptionV = xLitU32(cl);
  if (v < 288) return true;                                 // 30.
  m_nOptionL = xLitU32(cl);
  m_nOptionM = xLitU32(cl);
  xLitChaine(cl, m_sTexteN);
  m_sTexteQ = m_sNomComposant;
  m_nIdConfiguration = 0;
  if (v < 289) return true;                                 // 31.
  m_nOptionO = xLitU32(cl);
  xLitChaine(cl, m_sTexteP);
  xLitChaine(cl, m_sTexteQ);
  if (v < 290) return true;                                 // 32.
  m_stTessaro.nValeur1 = xLitU32(cl);
  xLitChaine(cl, m_stTessaro.sTexte1);
  m_stTessaro.nPortServeur = xLitU32(cl);
  xLitChaine(cl, m_stTessaro.sTexte2);
  xLitChaine(cl, m_stTessaro.sTexte3);
  xLitChaine(cl, m_stTessaro.sTexte4);
  xLitChaine(cl, m_stTessaro.sTexte5);
  xLitChaine(cl, m_stTessaro.sTexte6);
  if (v < 291) return true;                                 // 33.
  __ChargeTabInfoLangue(cl);
  if (v < 293) return true;                                 // 34.
  m_nIdConfiguration = static_cast<int>(xLitU32(cl));
  if (v < 294) return true;                                 // 35.
  {
    const i32 n = static_cast<i32>(xLitU32(cl));
    if (n > 0) {
      if (static_cast<u64>(n) > cl.dwGetReste()) xErreurLecture(L"dropped bytes");
      cl.xpbyLit(static_cast<u64>(n));
    }
  }
  if (v < 295) return true;                                 // 36.
  __DeserialiseParamAnim(cl, v);
  if (v < 296) return true;                                 // 37.
  m_nOptionR = xLitU32(cl);
  if (v < 304) return true;                                 // 38.
  m_nOptionS = xLitU32(cl);
  if (v < 307) return true;                                 // 39.
  m_nOptionC = xLitU32(cl);
  if (m_nOptionC == 1) m_nOptionC = 0;
  if (v < 308) return true;                                 // 40.
  m_nOptionE = xLitU32(cl);
  if (v < 310) return true;                                 // 41.
  m_dwMotStocke = xLitU32(cl);
  if (v < 314) return true;                                 // 42.
  {
    CTString s;
    xLitChaine(cl, s);
    m_nOptionAide = xLitU32(cl);
  }
  if (v < 315) return true;                                 // 43.
  {
    const u32 n = xLitU32(cl);
    m_tabAideNouveaute.clear();
    for (u32 i = 0; i < n; ++i) {
      STAideNouveaute st;
      xLitChaine(cl, st.sNom);
      st.eLangue = xLitU32(cl);
      m_tabAideNouveaute.push_back(std::move(st));
    }
  }
  return true;
}

}  // namespace vj
