// The slots of the per-thread recycling pools (CRecyclageThread.h): one per
// pooled class, in this order. The library start registers every slot with
// the thread key and a limit of 10 objects kept per thread; its end empties
// the calling thread's lists in slot order.
#pragma once

namespace vj::recyclage {

enum ePOOL : int {
  POOL_CODE_EXEC = 0,
  POOL_VARIABLE = 1,
  POOL_VARIABLE_SPECIAL = 2,
  POOL_VARIABLE_SPECIAL_CONST = 3,
  POOL_VARIABLE_COMPOSANTE = 4,
  POOL_POUR_TOUT_TABLEAU = 5,
  POOL_POUR_TOUT_TABLEAU_FIXE = 6,
  POOL_POUR_TOUT_TABLEAU_ASSOCIATIF = 7,
  POOL_POUR_TOUT_LISTE = 8,
  POOL_POUR_TOUT_FILE_PILE = 9,
  POOL_PROPRIETE_STANDARD_INSTANCE = 10,
  POOL_SUB_STRING = 11,
  POOL_SUB_INT = 12,
  POOL_FILTRE_OPTION = 13,
  POOL_RUBRIQUE = 14,
  POOL_RUBRIQUE_SDD = 15,
  POOL_RUBRIQUE_PROCEDURE = 16,
  POOL_ELEMENT_QB = 17,
  POOL_MA_SOURCE_QB = 18,
  POOL_PARAMETRE_REQUETE = 19,
  POOL_ELEMENT_GRF = 20,
  POOL_VALEUR_ANY = 21,
  POOL_ELEMENT_ASSOCIATIF = 22,
  POOL_ELEMENT_TABLEAU = 23,
  POOL_PARAMETRE_ANY = 24,
  POOL_CONTENEUR_ELEMENT_KL = 25,
  POOL_OBJET_DINO = 26,
  POOL_OBJET_DINO_VALEUR = 27,
  POOL_ACCESSEUR_DINO = 28,
  POOL_ELEMENT_DICTIONNAIRE_L = 29,
  POOL_ELEMENT_DICTIONNAIRE_LE = 30,
  POOL_ACCES_COMMUN_ETAT = 31,
  POOL_ACCES_COMMUN_FENETRE = 32,
  POOL_ACCES_FENETRE = 33,
  POOL_ONGLET_COMPAT55 = 34,
  NB_POOLS = 35,
};

// Objects kept per pool and thread.
inline constexpr int kMAX_PAR_THREAD = 10;

}  // namespace vj::recyclage
