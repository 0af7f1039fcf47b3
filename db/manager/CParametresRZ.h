// CParametresRZ: the engine sections of the execution parameter file (the
// profile file beside the executable, extension "rz"). At start the engine
// describes, and may open, the connections listed in one section, and
// redirects, declares or creates the data files listed in it, so that an
// installed application changes its databases without being rebuilt.
//
// Keys of the section (n counts from 1; entries run from the highest down):
//   NBCX, NOM_n, BASE_n ("VornixQB7": the local engine), INFOEXT_n,
//   DATABASE_n, ADRESSE_n, PORT_n (0: none), LOGIN_n, PWD_n, ACCES_n (3),
//   VERSION (passwords: below 2 Windows-1252 text, else wide text),
//   NBFILE, FILE_n_NAME, FILE_n_CNX, FILE_n_PATH, FILE_n_FIC, FILE_n_PWD.
// Passwords are UU-encoded and enciphered with the file's cipher key. A
// connection without name, provider, address or user, and a file without
// logical name, are skipped.
#pragma once

#include "include/IParametreExecution.h"
#include "util/errors/CXError.h"

namespace vj {

class CCrypt;

// The engine operations that the sections drive, each false with the
// context's error filled on failure.
class IContexteRZ {
 public:
  virtual bool bHDecritConnexion(const wchar_t* pszNom, const wchar_t* pszUtilisateur, const wchar_t* pszMotDePasse,
                                 const wchar_t* pszSource, const wchar_t* pszBase, const wchar_t* pszFournisseur,
                                 int nAcces, const wchar_t* pszInfoEtendue, int nOptions) = 0;
  virtual bool bHOuvreConnexion(const wchar_t* pszNom) = 0;
  virtual bool bHChangeConnexion(const wchar_t* pszFichier, const wchar_t* pszConnexion) = 0;
  virtual bool bHChangeRep(const wchar_t* pszFichier, const wchar_t* pszRepertoire) = 0;
  virtual bool bHChangeNom(const wchar_t* pszFichier, const wchar_t* pszNomPhysique) = 0;
  virtual bool bHPasse(const wchar_t* pszFichier, const wchar_t* pszMotDePasse) = 0;
  virtual bool bHAnnuleDeclaration(const wchar_t* pszFichier) = 0;
  virtual bool bHDeclareExterne(const wchar_t* pszChemin, const wchar_t* pszFichier, const wchar_t* pszConnexion) = 0;
  virtual bool bHCreationSiInexistant(const wchar_t* pszFichier, int nOptions) = 0;
  // The provider of the connection that describes the file (-1: none).
  virtual int nGetFournisseur(const wchar_t* pszFichier) = 0;
  virtual CXError* pclGetError() = 0;

 protected:
  ~IContexteRZ() = default;
};

class CParametresRZ {
 public:
  static constexpr int kECHEC = 0, kREUSSI = 1, kCONNEXION_NON_OUVERTE = 2;
  static constexpr unsigned kDECLARE_EXTERNE = 1, kCREE = 2, kRPL = 4, kCONNECT = 8, kOUVRE = 0x10;
  static constexpr unsigned kMESSAGE_ECHEC_FICHIER = 7089;
  static constexpr const wchar_t* kBASE_LOCALE = L"VornixQB7";

  // 1 with nothing done when there is no parameter file or no context;
  // else keys the cipher with the file's key and runs the section.
  static int eInitQB(IParametreExecution* piParametres, CXError* pclErreur, IContexteRZ* piContexte, unsigned nFlags,
                     CCrypt* pclChiffre);
  static int __eRZTraiteSectionCONNECT(const wchar_t* pszSection, IParametreExecution* pi, CXError* pclErreur,
                                       IContexteRZ* piContexte, unsigned nFlags, CCrypt* pclChiffre);
  static int __eRZTraiteConnection(const wchar_t* pszSection, IParametreExecution* pi, CXError* pclErreur,
                                   IContexteRZ* piContexte, unsigned nFlags, CCrypt* pclChiffre);
  static int __eRZTraiteFichier(const wchar_t* pszSection, IParametreExecution* pi, CXError* pclErreur,
                                IContexteRZ* piContexte, unsigned nFlags, CCrypt* pclChiffre);
};

}  // namespace vj
