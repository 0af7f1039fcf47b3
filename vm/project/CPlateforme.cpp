#include "vm/project/CPlateforme.h"

#include <cmath>
#include <cwctype>

#include "util/buffers/CVJBuffer.h"
#include "util/platform/CXMath.h"
#include "util/platform/WinSystemInfo.h"
#include "util/strings/CTString.h"
#include "vm/project/SectionProjet.h"

namespace vj {

using namespace projet;

namespace {

std::wstring sLit(CVJBuffer& cl) {
  CTString s;
  xLitChaine(cl, s);
  return s.pszGet();
}

bool bEgalSansCasse(const wchar_t* a, const wchar_t* b) {
  if (a == nullptr) a = L"";
  if (b == nullptr) b = L"";
  for (;; ++a, ++b) {
    if (std::towupper(static_cast<wint_t>(*a)) != std::towupper(static_cast<wint_t>(*b))) return false;
    if (*a == 0) return true;
  }
}

}  // namespace

CPlateforme* CPlateforme::s_pclCreateFromType(int eType, IEnsemble*) {
  CPlateforme* pcl = nullptr;
  switch (eType) {
    case WINDOWS_MOBILE: pcl = new CPltWindowsMobile(); break;
    case ANDROID: pcl = new CPltAndroid(); break;
    case APPLE_IOS: pcl = new CPltAppleiOS(); break;
    case WINRT: pcl = new CPltWinRT(); break;
    case WINDOWS_DESKTOP: pcl = new CPltWindowsDesktop(); break;
    case APPLE_WATCH: pcl = new CPltAppleWatch(); break;
    default: return nullptr;
  }
  pcl->dwAddRef();
  return pcl;
}

CPlateforme* CPlateforme::s_pclCreateFromBuffer(const void* p, u32 n, IEnsemble* piEnsemble) {
  CVJBuffer cl;
  if (n != 0) cl.SetAll(p, n);
  cl.Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  const u32 eType = xLitU32(cl);
  CPlateforme* pcl = s_pclCreateFromType(static_cast<int>(eType), piEnsemble);
  if (pcl == nullptr) return nullptr;
  try {
    pcl->Charge(cl, piEnsemble);
  } catch (...) {
    pcl->dwRelease();
    throw;
  }
  return pcl;
}

void CPlateforme::Charge(CVJBuffer& cl, IEnsemble*) {
  m_nLargeurBase = 0;
  m_nHauteurBase = 0;
  const unsigned int nFin = xDebutSection(cl);
  const u32 v = xLitU32(cl);
  m_sNom = sLit(cl);
  m_eType = static_cast<int>(xLitU32(cl));
  m_nIdPlateforme = static_cast<int>(xLitU32(cl));
  m_nHauteurBarreTitre = static_cast<int>(xLitU32(cl));
  m_nLargeur = static_cast<int>(xLitU32(cl));
  m_nHauteur = static_cast<int>(xLitU32(cl));
  const std::wstring sCoque = sLit(cl);
  vSetImageCoque(sCoque.c_str());
  if (v >= 1) {
    m_nHauteurBarreSysteme = static_cast<int>(xLitU32(cl));
    m_dwCouleurBarreSysteme = xLitU32(cl);
    m_dwCouleurBarreTitre = xLitU32(cl);
  }
  if (v >= 2) m_qwId = xLitU64(cl);
  if (v >= 11) {
    m_nOrientation = static_cast<int>(xLitU32(cl));
    m_eTypeMateriel = static_cast<int>(xLitU32(cl));
  }
  if (v >= 16) m_bPerso = xLitU32(cl);
  if (v >= 17) m_nDPI = static_cast<int>(xLitU32(cl));
  FinSection(cl, nFin);
  _vCharge(cl, v);
}

void CPlateforme::vSetImageCoque(const wchar_t* psz) {
  std::wstring s = psz != nullptr ? psz : L"";
  const auto n = s.find_last_of(L"/\\");
  if (n != std::wstring::npos && n + 1 < s.size()) s = s.substr(n + 1);
  m_sImageCoque = s;
}

const wchar_t* CPlateforme::vpszGetNomEx(bool bBrut) {
  if (bBrut || !m_sNom.empty()) return m_sNom.c_str();
  // The default name's message number is 0 for every kind here: no text.
  m_bNomDefautCharge = true;
  return m_sNomDefaut.c_str();
}

STTaillePlateforme CPlateforme::s_CalculTailleEcranDPIBase(STTaillePlateforme st, int nDPI, int nBase) {
  return {MulDiv(st.cx, nBase, nDPI), MulDiv(st.cy, nBase, nDPI)};
}

STTaillePlateforme CPlateforme::_stGetTailleEcranDPIBase() {
  if (m_nLargeurBase < 1 && m_nHauteurBase < 1) {
    if (m_nDPI == 0) {
      // MulDiv by 0 answers -1: keep the stored size instead.
      m_nLargeurBase = m_nLargeur;
      m_nHauteurBase = m_nHauteur;
    } else {
      const STTaillePlateforme st = s_CalculTailleEcranDPIBase({m_nLargeur, m_nHauteur}, m_nDPI, vnGetDPIBase());
      m_nLargeurBase = st.cx;
      m_nHauteurBase = st.cy;
    }
  }
  return {m_nLargeurBase, m_nHauteurBase};
}

void CPlateforme::_SetTailleEcranDPIBase(int w, int h) {
  m_nLargeur = w;
  m_nHauteur = h;
  m_nLargeurBase = 0;
  m_nHauteurBase = 0;
  _stGetTailleEcranDPIBase();
}

STTaillePlateforme CPlateforme::vstGetTailleEcran() {
  if (_vbEchelle()) return _stGetTailleEcranDPIBase();
  return {m_nLargeur, m_nHauteur};
}

bool CPlateforme::vbCompare(IPlateforme* pi) {
  if (pi == nullptr) return false;
  if (veGetTypePlateforme() != pi->veGetTypePlateforme()) return false;
  if (static_cast<u8>(vbVGA()) != static_cast<u8>(pi->vbVGA())) return false;
  const STTaillePlateforme a = vstGetTailleEcran();
  const STTaillePlateforme b = pi->vstGetTailleEcran();
  if (a.cx != b.cx || a.cy != b.cy) return false;
  return vnGetHauteurBarreSysteme() == pi->vnGetHauteurBarreSysteme() &&
         vnGetHauteurActionBar() == pi->vnGetHauteurActionBar() &&
         vnGetHauteurBarreTitre() == pi->vnGetHauteurBarreTitre() &&
         vnGetHauteurZoneSIP() == pi->vnGetHauteurZoneSIP() &&
         vnGetLargeurAscenseur() == pi->vnGetLargeurAscenseur() && vbMenuDemarrerHaut() == pi->vbMenuDemarrerHaut() &&
         vbMenuHaut() == pi->vbMenuHaut() && vnGetNbOptionMax() == pi->vnGetNbOptionMax() &&
         veGetProcesseur() == pi->veGetProcesseur() && vnGetDPI() == pi->vnGetDPI();
}

bool CPlateforme::vbCompareStrict(IPlateforme* pi) {
  if (pi == nullptr) return false;
  if (vnGetIdPlateforme() != pi->vnGetIdPlateforme()) return false;
  if (static_cast<signed char>(m_bPerso) != static_cast<signed char>(pi->vbEstPlateformePerso())) return false;
  if (!vbCompare(pi)) return false;
  return bEgalSansCasse(m_sNom.c_str(), pi->vpszGetNom());
}

// ---- Kinds

const wchar_t* CPltWindowsMobile::vpszGetSplash() const {
  if (m_nLargeur < 240) return L"176x220_SP_Defaut.gif";
  if (m_nLargeur < 640) return L"240X320_SP_Defaut.gif";
  if (m_nLargeur < 800) return L"640x240_SP_Defaut.gif";
  return L"800x600_SP_Defaut.gif";
}

void CPltWindowsMobile::_vCharge(CVJBuffer& cl, u32) {
  const unsigned int nFin = xDebutSection(cl);
  const u32 w = xLitU32(cl);
  m_nProcesseur = static_cast<int>(xLitU32(cl));
  m_bMenuDemarrerHaut = xLitU32(cl);
  m_bMenuHaut = xLitU32(cl);
  m_nHauteurSIP = static_cast<int>(xLitU32(cl));
  m_nLargeurAscenseur = static_cast<int>(xLitU32(cl));
  m_nNbOptionMax = static_cast<int>(xLitU32(cl));
  m_bVGA = xLitU32(cl);
  if (w >= 1) m_dwCouleurSIP = xLitU32(cl);
  if (w < 7) {
    switch (m_nIdPlateforme) {
      case 1: case 2: m_nIdPlateforme = 1001; break;
      case 3: case 4: case 5: m_nIdPlateforme = 1002; break;
      case 6: m_nIdPlateforme = 1003; break;
      case 7: m_nIdPlateforme = 1004; break;
      default: break;
    }
  }
  FinSection(cl, nFin);
}

void CPltAndroid::_vCharge(CVJBuffer& cl, u32) {
  const unsigned int nFin = xDebutSection(cl);
  const u32 w = xLitU32(cl);
  if (w >= 3) m_nDPI = static_cast<int>(xLitU32(cl));
  if (w < 8 && m_nIdPlateforme <= 999) m_nIdPlateforme = 2000;
  if (w >= 9) {
    m_nHauteurBarreBas = static_cast<int>(xLitU32(cl));
  } else {
    _vInitHauteurActionBarSystemeBasDefaut();
  }
  if (w >= 10) {
    m_nHauteurActionBar = static_cast<int>(xLitU32(cl));
  } else {
    _vInitHauteurActionBarDefaut();
  }
  FinSection(cl, nFin);
}

void CPltAndroid::_CalculeTypeMateriel() {
  if (m_nDPI == 0) return;
  const double w = static_cast<double>(m_nLargeur) / m_nDPI;
  const double h = static_cast<double>(m_nHauteur) / m_nDPI;
  const double d = CXMath::dRound(std::sqrt(w * w + h * h), 1);
  m_eTypeMateriel = d >= 7.0 ? 1 : 0;
}

void CPltAndroid::_vSetTypeMateriel(int eType) {
  if (m_eTypeMateriel == -1) _CalculeTypeMateriel();
  if (m_eTypeMateriel == -1) m_eTypeMateriel = eType;
}

void CPltAndroid::vSetTailleEcran(int w, int h) {
  _SetTailleEcranDPIBase(w, h);
  _CalculeTypeMateriel();
}

void CPltAndroid::vSetDPI(int n) {
  m_nDPI = n;
  _SetTailleEcranDPIBase(m_nLargeur, m_nHauteur);
  _CalculeTypeMateriel();
}

void CPltWindowsPhone::_vCharge(CVJBuffer& cl, u32) {
  const unsigned int nFin = xDebutSection(cl);
  const u32 w = xLitU32(cl);
  if (w >= 4) m_nDPI = static_cast<int>(xLitU32(cl));
  if (w >= 5) {
    m_nHauteurSIP = static_cast<int>(xLitU32(cl));
    m_dwCouleurSIP = xLitU32(cl);
  }
  if (w < 6) m_nHauteurBarreSysteme = 22;
  if (w < 8 && m_nIdPlateforme <= 999) m_nIdPlateforme = 3000;
  FinSection(cl, nFin);
}

void CPltWindowsPhone::vSetDPI(int n) {
  m_nDPI = n;
  _SetTailleEcranDPIBase(m_nLargeur, m_nHauteur);
}

void CPltAppleiOS::_vCharge(CVJBuffer& cl, u32) {
  const unsigned int nFin = xDebutSection(cl);
  const u32 w = xLitU32(cl);
  m_nHauteurSIP = static_cast<int>(xLitU32(cl));
  if (w < 8) {
    if (m_nIdPlateforme == 14) m_nIdPlateforme = 4002;
    else if (m_nIdPlateforme == 13) m_nIdPlateforme = 4001;
  }
  if (w >= 12) m_nDPI = static_cast<int>(xLitU32(cl));
  FinSection(cl, nFin);
}

void CPltAppleiOS::vSetDPI(int n) {
  m_nDPI = n;
  _SetTailleEcranDPIBase(m_nLargeur, m_nHauteur);
}

void CPltWinRT::_vCharge(CVJBuffer& cl, u32 nVersion) {
  if (nVersion < 17) return;
  const unsigned int nFin = xDebutSection(cl);
  xLitU32(cl);
  m_nHauteurSIP = static_cast<int>(xLitU32(cl));
  m_dwCouleurSIP = xLitU32(cl);
  m_nValeurGardee = xLitU32(cl);
  FinSection(cl, nFin);
}

void CPltWinRT::vSetDPI(int n) {
  m_nDPI = n;
  _SetTailleEcranDPIBase(m_nLargeur, m_nHauteur);
}

}  // namespace vj
