// The requests of a server client that administer the server (users,
// groups, databases, the station name) and that run SQL text in a session.
// Their bodies follow the order of their arguments (see CQBClient.h).
#include <string>
#include <vector>

#include "db/clientserver/CCorpsClientServeur.h"
#include "db/clientserver/CQBClient.h"
#include "db/clientserver/CSerialiseClientServeur.h"
#include "db/module/CXErrorModule7.h"
#include "db/module/ErreursQB.h"
#include "util/crypto/EffaceSecret.h"
#include "util/errors/CXError.h"

namespace vj {

namespace {

// Clears a request body that carried a password or its digest before the
// body is freed, on every road out: its block would keep them in clear.
struct QBCA_CEffaceCorps {
  const CVJBuffer& cl;
  ~QBCA_CEffaceCorps() {
    if (cl.pGetBuffer() != nullptr) EffaceSecret(cl.pGetBuffer(), cl.dwGetCapacity());
  }
};


constexpr unsigned int kQBCA_CP1252 = 1252;

void QBCA_Texte(const CQBClient* pcl, CVJBuffer* pclCorps, const wchar_t* psz) {
  const CQBClient::CPair clPair(pcl);
  CSerialiseClientServeur::SetSimpleString(&clPair, pclCorps, psz);
}

void QBCA_Tampon(CVJBuffer* pclCorps, const CVJBuffer& cl) {
  CQBClient::s_Ajoute32(pclCorps, static_cast<u32>(cl.dwGetSize()));
  if (cl.dwGetSize() != 0) pclCorps->Set(cl.pGetBuffer(), static_cast<unsigned long>(cl.dwGetSize()));
}

void QBCA_Octets(CVJBuffer* pclCorps, const std::string& s) {
  CQBClient::s_Ajoute32(pclCorps, static_cast<u32>(s.size()));
  if (!s.empty()) pclCorps->Set(s.data(), static_cast<unsigned long>(s.size()));
}

void QBCA_Mot(CVJBuffer* pclCorps, u16 w) {
  const u8 ab[2] = {static_cast<u8>(w), static_cast<u8>(w >> 8)};
  pclCorps->Set(ab, 2);
}

void QBCA_Utilisateur(const CQBClient* pcl, CVJBuffer* pclCorps, int nForme, const CQBClient::STUtilisateurCS& st) {
  QBCA_Texte(pcl, pclCorps, st.pszNom);
  for (const wchar_t* psz : st.tabTextes) QBCA_Texte(pcl, pclCorps, psz);
  QBCA_Tampon(pclCorps, st.clHash);
  QBCA_Tampon(pclCorps, st.clBinaire);
  if (nForme >= 1) {
    QBCA_Mot(pclCorps, st.wFlags);
    CQBClient::s_Ajoute32(pclCorps, st.nNombre);
  }
  if (nForme >= 2) QBCA_Texte(pcl, pclCorps, st.pszEtendu);
}

// A text of a reply in the form SetSimpleString writes; false when malformed.
bool QBCA_bLitTexte(bool bUnicode, CVJBuffer* pcl, std::wstring* ps) {
  const CVJBuffer::EModeTString eMode = bUnicode ? CVJBuffer::MTS_UTF8 : CVJBuffer::MTS_ANSI;
  const int n = pcl->nReadString(nullptr, -1, eMode, kQBCA_CP1252);
  if (n <= 0) return false;
  std::vector<wchar_t> tab(static_cast<std::size_t>(n));
  if (pcl->nReadString(tab.data(), n, eMode, kQBCA_CP1252) < 0) return false;
  ps->assign(tab.data());
  return true;
}

bool QBCA_bLit32(CVJBuffer* pcl, u32* pn) {
  u8 ab[4];
  if (pcl->dwGetReste() < 4 || !pcl->Get(ab, 4)) return false;
  *pn = static_cast<u32>(ab[0]) | static_cast<u32>(ab[1]) << 8 | static_cast<u32>(ab[2]) << 16 |
        static_cast<u32>(ab[3]) << 24;
  return true;
}

// Part 0 of a reply, its cursor at the start.
bool QBCA_bPartie0(const u8* p, u64 n, CVJBuffer* pclPartie) {
  if (p == nullptr || !CCorpsClientServeur::s_bLitPartie(p, n, 0, pclPartie)) return false;
  pclPartie->Seek(0, CVJBuffer::BUFFER_SEEK_DEBUT);
  return true;
}

}  // namespace

u32 CQBClient::dwAjouteUtilisateur(int nForme, const STUtilisateurCS& st, CXError* pclErreur) {
  CVJBuffer clCorps;
  const QBCA_CEffaceCorps clEfface{clCorps};
  QBCA_Utilisateur(this, &clCorps, nForme, st);
  const u32 nRequete = nForme >= 2   ? kREQUETE_AJOUTE_UTILISATEUR_EX2
                       : nForme == 1 ? kREQUETE_AJOUTE_UTILISATEUR_EX
                                     : kREQUETE_AJOUTE_UTILISATEUR;
  CVJBuffer clReponse;
  return vdwRequete(nRequete, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwModifieUtilisateur(int nForme, const wchar_t* pszAModifier, const STUtilisateurCS& st,
                                    CXError* pclErreur) {
  CVJBuffer clCorps;
  const QBCA_CEffaceCorps clEfface{clCorps};
  QBCA_Texte(this, &clCorps, pszAModifier);
  QBCA_Utilisateur(this, &clCorps, nForme, st);
  const u32 nRequete = nForme >= 2   ? kREQUETE_MODIFIE_UTILISATEUR_EX2
                       : nForme == 1 ? kREQUETE_MODIFIE_UTILISATEUR_EX
                                     : kREQUETE_MODIFIE_UTILISATEUR;
  CVJBuffer clReponse;
  return vdwRequete(nRequete, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwSupprimeUtilisateur(const wchar_t* pszNom, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszNom);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_SUPPRIME_UTILISATEUR, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwInfoUtilisateur(int nForme, const wchar_t* pszNom, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszNom);
  const u32 nRequete = nForme >= 2   ? kREQUETE_INFO_UTILISATEUR_EX2
                       : nForme == 1 ? kREQUETE_INFO_UTILISATEUR_EX
                                     : kREQUETE_INFO_UTILISATEUR;
  return vdwRequete(nRequete, clCorps, pclReponse, pclErreur);
}

bool CQBClient::s_bLitInfoUtilisateur(bool bUnicode, int nForme, const u8* p, u64 n, STInfoUtilisateurCS* pst) {
  CVJBuffer cl;
  if (!QBCA_bPartie0(p, n, &cl)) return false;
  STInfoUtilisateurCS st;
  for (int i = 0; i < 3; ++i)
    if (!QBCA_bLitTexte(bUnicode, &cl, &st.tabTextes[i])) return false;
  u32 nBinaire = 0;
  if (!QBCA_bLit32(&cl, &nBinaire) || nBinaire > cl.dwGetReste()) return false;
  st.tabBinaire.resize(nBinaire);
  if (nBinaire != 0 && !cl.Get(st.tabBinaire.data(), nBinaire)) return false;
  for (int i = 3; i < 5; ++i)
    if (!QBCA_bLitTexte(bUnicode, &cl, &st.tabTextes[i])) return false;
  if (nForme >= 1) {
    u8 ab[2];
    if (cl.dwGetReste() < 2 || !cl.Get(ab, 2)) return false;
    st.wFlags = static_cast<u16>(ab[0] | ab[1] << 8);
    if (!QBCA_bLit32(&cl, &st.nNombre) || !QBCA_bLitTexte(bUnicode, &cl, &st.sCourt) ||
        !QBCA_bLitTexte(bUnicode, &cl, &st.sTexte69))
      return false;
  }
  if (nForme >= 2 && !QBCA_bLitTexte(bUnicode, &cl, &st.sEtendu)) return false;
  if (cl.dwGetReste() != 0) return false;
  *pst = std::move(st);
  return true;
}

u32 CQBClient::dwListeUtilisateur(CVJBuffer* pclReponse, CXError* pclErreur) {
  const CVJBuffer clCorps;
  return vdwRequete(kREQUETE_LISTE_UTILISATEUR, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwListeUtilisateurConnecte(const wchar_t* pszBase, const wchar_t* pszTable, u32 nOptions,
                                          bool bAvecOptions, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszBase);
  QBCA_Texte(this, &clCorps, pszTable);
  if (bAvecOptions) s_Ajoute32(&clCorps, nOptions);
  return vdwRequete(bAvecOptions ? kREQUETE_LISTE_CONNECTES2 : kREQUETE_LISTE_CONNECTES, clCorps, pclReponse,
                    pclErreur);
}

u32 CQBClient::dwAjouteGroupe(bool bEx, const wchar_t* pszNom, const wchar_t* psz1, const wchar_t* psz2,
                              const wchar_t* psz3, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszNom);
  QBCA_Texte(this, &clCorps, psz1);
  QBCA_Texte(this, &clCorps, psz2);
  if (bEx) QBCA_Texte(this, &clCorps, psz3);
  CVJBuffer clReponse;
  return vdwRequete(bEx ? kREQUETE_AJOUTE_GROUPE_EX : kREQUETE_AJOUTE_GROUPE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwModifieGroupe(bool bEx, const wchar_t* pszAModifier, const wchar_t* pszNom, const wchar_t* psz1,
                               const wchar_t* psz2, const wchar_t* psz3, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszAModifier);
  QBCA_Texte(this, &clCorps, pszNom);
  QBCA_Texte(this, &clCorps, psz1);
  QBCA_Texte(this, &clCorps, psz2);
  if (bEx) QBCA_Texte(this, &clCorps, psz3);
  CVJBuffer clReponse;
  return vdwRequete(bEx ? kREQUETE_MODIFIE_GROUPE_EX : kREQUETE_MODIFIE_GROUPE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwSupprimeGroupe(u32 nNombre, const wchar_t* pszNom, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nNombre);
  QBCA_Texte(this, &clCorps, pszNom);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_SUPPRIME_GROUPE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwInfoGroupe(bool bEx, const wchar_t* pszNom, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszNom);
  return vdwRequete(bEx ? kREQUETE_INFO_GROUPE_EX : kREQUETE_INFO_GROUPE, clCorps, pclReponse, pclErreur);
}

bool CQBClient::s_bLitInfoGroupe(bool bUnicode, bool bEx, const u8* p, u64 n, std::wstring (&tab)[3]) {
  CVJBuffer cl;
  if (!QBCA_bPartie0(p, n, &cl)) return false;
  std::wstring tabLus[3];
  for (int i = 0; i < (bEx ? 3 : 2); ++i)
    if (!QBCA_bLitTexte(bUnicode, &cl, &tabLus[i])) return false;
  if (cl.dwGetReste() != 0) return false;
  for (int i = 0; i < 3; ++i) tab[i] = std::move(tabLus[i]);
  return true;
}

u32 CQBClient::dwListeGroupe(CVJBuffer* pclReponse, CXError* pclErreur) {
  const CVJBuffer clCorps;
  return vdwRequete(kREQUETE_LISTE_GROUPE, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwHInfoServeur(u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nOptions);
  return vdwRequete(kREQUETE_INFO_SERVEUR, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwDataBaseList(bool bEx, u32 nOptions, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nOptions);
  return vdwRequete(bEx ? kREQUETE_LISTE_BASES_EX : kREQUETE_LISTE_BASES, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwDenyDataBaseAccess(const wchar_t* pszBase, u8 byInterdit, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszBase);
  clCorps.Set(&byInterdit, 1);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_INTERDIT_BASE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHModifieDroit(const wchar_t* pszNom, u32 nObjet, const wchar_t* pszDroits, const wchar_t* pszValeurs,
                                const wchar_t* pszBase, const wchar_t* pszFichier, CVJBuffer* pclReponse,
                                CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszNom);
  s_Ajoute32(&clCorps, nObjet);
  QBCA_Texte(this, &clCorps, pszDroits);
  QBCA_Texte(this, &clCorps, pszValeurs);
  QBCA_Texte(this, &clCorps, pszBase);
  QBCA_Texte(this, &clCorps, pszFichier);
  return vdwRequete(kREQUETE_MODIFIE_DROIT, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwHInfoDroit(const wchar_t* pszNom, u32 nObjet, const wchar_t* pszDroits, u32 nOptions,
                             const wchar_t* pszBase, const wchar_t* pszFichier, CVJBuffer* pclReponse,
                             CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszNom);
  s_Ajoute32(&clCorps, nObjet);
  QBCA_Texte(this, &clCorps, pszDroits);
  s_Ajoute32(&clCorps, nOptions);
  QBCA_Texte(this, &clCorps, pszBase);
  QBCA_Texte(this, &clCorps, pszFichier);
  return vdwRequete(kREQUETE_INFO_DROIT, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwSetHPoste(u32 nIdContexte, const wchar_t* pszPoste, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  QBCA_Texte(this, &clCorps, pszPoste);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_POSTE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHExecuteRequeteSQLSessionW(u32 nIdContexte, const wchar_t* pszNom, u32 nMode,
                                            const wchar_t* pszTexte, const CVJBuffer& clParties,
                                            CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  QBCA_Texte(this, &clCorps, pszNom);
  s_Ajoute32(&clCorps, nMode);
  // UTF-16 units, little-endian: the text as it stands, whatever it holds.
  std::vector<u8> tab;
  for (const wchar_t* p = pszTexte != nullptr ? pszTexte : L""; *p != 0; ++p) {
    const auto c = static_cast<u32>(*p);
    const auto Unite = [&tab](u32 u) {
      tab.push_back(static_cast<u8>(u));
      tab.push_back(static_cast<u8>(u >> 8));
    };
    if (c >= 0x10000 && c <= 0x10FFFF) {
      Unite(0xD800 + ((c - 0x10000) >> 10));
      Unite(0xDC00 + ((c - 0x10000) & 0x3FF));
    } else {
      Unite(c > 0x10FFFF ? 0xFFFD : c);
    }
  }
  s_Ajoute32(&clCorps, static_cast<u32>(tab.size() / 2));
  if (!tab.empty()) clCorps.Set(tab.data(), static_cast<unsigned long>(tab.size()));
  if (clParties.dwGetSize() != 0)
    clCorps.Set(clParties.pGetBuffer(), static_cast<unsigned long>(clParties.dwGetSize()));
  return vdwRequete(kREQUETE_SQL_LARGE, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwHExecuteRequeteSQLSessionAU(u32 nIdContexte, const wchar_t* pszNom, u32 nMode,
                                             const std::string& sMixte, const CVJBuffer& clParties,
                                             CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  QBCA_Texte(this, &clCorps, pszNom);
  s_Ajoute32(&clCorps, nMode);
  QBCA_Octets(&clCorps, sMixte);
  if (clParties.dwGetSize() != 0)
    clCorps.Set(clParties.pGetBuffer(), static_cast<unsigned long>(clParties.dwGetSize()));
  return vdwRequete(kREQUETE_SQL_MIXTE, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwHExecuteRequeteSQLSession(u32 nIdContexte, const wchar_t* pszNom, u32 nMode,
                                           const std::string& sTexte, const CVJBuffer& clParties,
                                           CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  QBCA_Texte(this, &clCorps, pszNom);
  s_Ajoute32(&clCorps, nMode);
  QBCA_Octets(&clCorps, sTexte);
  if (clParties.dwGetSize() != 0)
    clCorps.Set(clParties.pGetBuffer(), static_cast<unsigned long>(clParties.dwGetSize()));
  return vdwRequete(kREQUETE_SQL, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwHExecuteRequeteSession(u32 nIdContexte, const CVJBuffer& clCompile, const wchar_t* pszNom,
                                        u32 nMode, u32 nValeur, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                                        CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nIdContexte);
  QBCA_Tampon(&clCorps, clCompile);
  QBCA_Texte(this, &clCorps, pszNom);
  s_Ajoute32(&clCorps, nMode);
  s_Ajoute32(&clCorps, nValeur);
  if (clParties.dwGetSize() != 0)
    clCorps.Set(clParties.pGetBuffer(), static_cast<unsigned long>(clParties.dwGetSize()));
  return vdwRequete(kREQUETE_REQUETE_COMPILEE, clCorps, pclReponse, pclErreur);
}

namespace {

// The finished parts after the fields; a count of 0 when there are none.
void QBCA_Parties(CVJBuffer* pclCorps, const CVJBuffer& clParties) {
  if (clParties.dwGetSize() == 0)
    CQBClient::s_Ajoute32(pclCorps, 0);
  else
    pclCorps->Set(clParties.pGetBuffer(), static_cast<unsigned long>(clParties.dwGetSize()));
}

void QBCA_Octet(CVJBuffer* pclCorps, u8 by) { pclCorps->Set(&by, 1); }

}  // namespace

u32 CQBClient::dwStopServer(const CVJBuffer& clParties, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Parties(&clCorps, clParties);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_ARRETE_SERVEUR, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHSupprimeBDD(const wchar_t* pszBase, const CVJBuffer& clParties, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszBase);
  QBCA_Parties(&clCorps, clParties);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_SUPPRIME_BASE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHSupprimeBDDEx(const wchar_t* pszBase, u32 nOptions, const CVJBuffer& clParties,
                                CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszBase);
  s_Ajoute32(&clCorps, nOptions);
  QBCA_Parties(&clCorps, clParties);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_SUPPRIME_BASE_EX, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwActionClient(u32 nAction, const CVJBuffer& clParties, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nAction);
  QBCA_Parties(&clCorps, clParties);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_ACTION_CLIENT, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwConfigureServer(u32 nParametre, bool bValeur, const CVJBuffer& clParties, CVJBuffer* pclReponse,
                                 CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nParametre);
  QBCA_Octet(&clCorps, bValeur ? 1 : 0);
  s_Ajoute32(&clCorps, 1);
  QBCA_Parties(&clCorps, clParties);
  return vdwRequete(kREQUETE_CONFIGURE_SERVEUR, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwGetAuditInfo(u32 nInfo, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  s_Ajoute32(&clCorps, nInfo);
  return vdwRequete(kREQUETE_INFO_LOG, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwHPriority(bool bChange, i32 nPriorite, CVJBuffer* pclReponse, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Octet(&clCorps, bChange ? 1 : 0);
  s_Ajoute32(&clCorps, static_cast<u32>(nPriorite));
  return vdwRequete(kREQUETE_PRIORITE, clCorps, pclReponse, pclErreur);
}

u32 CQBClient::dwFichierExistOnDisk(const wchar_t* pszBase, const wchar_t* pszChemin, bool* pbExiste,
                                    CXError* pclErreur) {
  *pbExiste = false;
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszBase);
  QBCA_Texte(this, &clCorps, pszChemin);
  CVJBuffer clReponse;
  const u32 dwStatut = vdwRequete(kREQUETE_FICHIER_SUR_DISQUE, clCorps, &clReponse, pclErreur);
  if (dwStatut != kSTATUT_SUCCES) return dwStatut;
  CVJBuffer clPartie;
  if (!CCorpsClientServeur::s_bLitPartie(clReponse.pGetBuffer(), clReponse.dwGetSize(), 0, &clPartie) ||
      clPartie.dwGetSize() < 1) {
    if (pclErreur != nullptr) pclErreur->SetUserError(&gstMyModuleInfo7, kQB_ERREUR_GPF);
    return kSTATUT_AUCUNE_REPONSE;
  }
  *pbExiste = clPartie.pGetBuffer()[0] == 1;
  return dwStatut;
}

u32 CQBClient::dwHDeleteDirectory(const wchar_t* pszRepertoire, u32 nOptions, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Texte(this, &clCorps, pszRepertoire);
  s_Ajoute32(&clCorps, nOptions);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_SUPPRIME_REPERTOIRE, clCorps, &clReponse, pclErreur);
}

u32 CQBClient::dwHPriorityCLient(i8 nPriorite, const CVJBuffer& clParties, CXError* pclErreur) {
  CVJBuffer clCorps;
  QBCA_Octet(&clCorps, static_cast<u8>(nPriorite));
  QBCA_Parties(&clCorps, clParties);
  CVJBuffer clReponse;
  return vdwRequete(kREQUETE_PRIORITE_CLIENT, clCorps, &clReponse, pclErreur);
}

}  // namespace vj
