#include "tests/support/assembleur/BibliothequeApplication.h"

#include "tests/support/assembleur/DescriptionProjet.h"
#include "tests/support/assembleur/FichierBibliotheque.h"

namespace vj::test {

namespace {
constexpr u32 kTYPE_PROJET = 4097;
constexpr u32 kFORMAT = 320;
constexpr u32 kTYPE_FENETRE = 258;
}  // namespace

std::string sDescriptionApplication(const STApplicationEcrite& st) {
  STProjetEcrit p;
  p.sPremiereFenetre = st.sPremiereFenetre;
  p.sAnalyse = st.sAnalyse;
  p.nModeTessaro = st.nModeTessaro;
  p.nLangue = st.nLangue;
  STEnsembleEcrit e;
  e.nVersionInterne = p.nVersion;
  // A first window is an element of the project (a window, stored type 258).
  // (An element of the project carries its project element record.)
  if (!st.sPremiereFenetre.empty()) {
    e.tabElements.push_back(
        {.sNomLogique = st.sPremiereFenetre, .sNomPhysique = st.sPremiereFenetre + L".wdw", .nType = kTYPE_FENETRE,
         .bProjet = true});
  }
  e.sSuite = sProjet(p);
  return sEnsemble(e);
}

std::string sBibliothequeApplication(const STApplicationEcrite& st) {
  CFichierBibliotheque f;
  f.nFormat = kFORMAT;
  f.bBlocVersion = st.bBlocVersion;
  f.sBlocComposants = st.sBlocComposants;
  f.Ajoute({.sNomLogique = st.sNom, .nType = kTYPE_PROJET, .tabLangues = {{st.nLangue, sDescriptionApplication(st)}},
            .sCode = st.sBloc});
  for (const STElementBibliotheque& el : st.tabAutres) f.Ajoute(el);
  return f.sOctets();
}

}  // namespace vj::test
