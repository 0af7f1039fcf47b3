package talmor.vjjava.database.qb;

/** The engine's natives as the bridge gives them (those it has built). */
public final class VJQB {
  private VJQB() {}

  public static native boolean jniLoadQB(String cheminPont);
  public static native void jniUnLoadQB();
  public static native long jniQBContext();
  public static native long jniQBCopieContext(long contexte);
  public static native void jniFreeQBContext(long contexte);
  public static native void jniSetCreationAutoFichierDonnees();
  public static native void jniSetInfoApplication(String nom);
  public static native void jniSetAlphabet(int alphabet);
  public static native String jniMessageErreur();

  public static native int jniHErreur(long contexte, int mode);
  public static native boolean jniHErreurDoublon(long contexte);
  public static native boolean jniHErreurBlocage(long contexte);
  public static native boolean jniHErreurIntegrite(long contexte);
  public static native boolean jniHErreurMotDePasse(long contexte);
  public static native String jniHErreurInfo(long contexte, int information);
  public static native boolean jniIsErreurFatale(long contexte);

  public static native boolean jniHOuvreAnalyse(long contexte, String analyse, String motDePasse, String texte3,
      String texte4, String texte5);
  public static native boolean jniHOuvreAnalyse(long contexte, String nom, byte[] contenu);
  public static native boolean jniHChangeRepTous(long contexte, String repertoire);
  public static native boolean jniHOuvreTous(long contexte, String motDePasse, int acces);
  public static native boolean jniHFermeTous(long contexte);

  // Handles of files, items and connections.
  public static native long jniGetIdFichierQB(long contexte, String fichier);
  public static native long jniGetIdRubriqueQB(long contexte, long fichier, String rubrique);
  public static native long[] jniGetIdRubriqueRequete(long contexte, long fichier);
  public static native long jniGetIdConnexionQB(long contexte, String connexion);
  public static native void jniLibererIdFichier(long contexte, long fichier);
  public static native void jniLibererIdFichier(long contexte, long[] fichiers);
  public static native void jniLibererIdRubrique(long contexte, long[] rubriques);
  public static native void jniLibererIdConnexion(long contexte, long connexion);

  // Item values.
  public static native boolean jniGetRubriqueBoolean(long contexte, long rubrique);
  public static native byte jniGetRubriqueByte(long contexte, long rubrique);
  public static native short jniGetRubriqueShort(long contexte, long rubrique);
  public static native int jniGetRubriqueInteger(long contexte, long rubrique);
  public static native long jniGetRubriqueLong(long contexte, long rubrique);
  public static native float jniGetRubriqueFloat(long contexte, long rubrique);
  public static native double jniGetRubriqueDouble(long contexte, long rubrique);
  public static native String jniGetRubriqueString(long contexte, long rubrique);
  public static native void jniSetRubriqueBoolean(long contexte, long rubrique, boolean v);
  public static native void jniSetRubriqueByte(long contexte, long rubrique, byte v);
  public static native void jniSetRubriqueShort(long contexte, long rubrique, short v);
  public static native void jniSetRubriqueInteger(long contexte, long rubrique, int v);
  public static native void jniSetRubriqueLong(long contexte, long rubrique, long v);
  public static native void jniSetRubriqueFloat(long contexte, long rubrique, float v);
  public static native void jniSetRubriqueDouble(long contexte, long rubrique, double v);
  public static native void jniSetRubriqueString(long contexte, long rubrique, String v);
  public static native byte[] jniGetRubriqueByteArray(long contexte, long rubrique);
  public static native void jniSetRubriqueByteArray(long contexte, long rubrique, byte[] v);
  public static native boolean jniIsNull(long contexte, long fichier, long rubrique);
  public static native void jniSetValeurNull(long contexte, long fichier, long rubrique);
  public static native int jniGetTypeRubrique(long contexte, long rubrique);
  public static native String jniGetNomRubrique(long contexte, long rubrique);
  public static native String jniGetNomFichierRubrique(long contexte, long rubrique);
  public static native String jniGetNomOrigineRubrique(long contexte, long rubrique);
  public static native String jniGetPropRubriqueString(long contexte, long fichier, long rubrique, int propriete);
  public static native long jniGetPropRubriqueInt(long contexte, long fichier, long rubrique, int propriete);

  // Records: browsing, searching, moving.
  public static native boolean jniHPremier(long contexte, long fichier, long cle, int options);
  public static native boolean jniHLitPremier(long contexte, long fichier, long cle, int options);
  public static native boolean jniHDernier(long contexte, long fichier, long cle, int options);
  public static native boolean jniHLitDernier(long contexte, long fichier, long cle, int options);
  public static native boolean jniHSuivant(long contexte, long fichier, long cle, int options);
  public static native boolean jniHLitSuivant(long contexte, long fichier, long cle, int options);
  public static native boolean jniHPrecedent(long contexte, long fichier, long cle, int options);
  public static native boolean jniHLitPrecedent(long contexte, long fichier, long cle, int options);
  public static native boolean jniHRecherchePremier(long contexte, long fichier, long cle, String valeur, int options);
  public static native boolean jniHRechercheDernier(long contexte, long fichier, long cle, String valeur, int options);
  public static native boolean jniHLitRecherchePremier(long contexte, long fichier, long cle, String valeur, int options);
  public static native boolean jniHLitRechercheDernier(long contexte, long fichier, long cle, String valeur, int options);
  public static native boolean jniHRecherchePremierBin(long contexte, long fichier, long cle, byte[] valeur, int options);
  public static native boolean jniHRechercheDernierBin(long contexte, long fichier, long cle, byte[] valeur, int options);
  public static native boolean jniHLitRecherchePremierBin(long contexte, long fichier, long cle, byte[] valeur, int options);
  public static native boolean jniHLitRechercheDernierBin(long contexte, long fichier, long cle, byte[] valeur, int options);
  public static native boolean jniHAvance(long contexte, long fichier, long cle, long nombre, int options);
  public static native boolean jniHRecule(long contexte, long fichier, long cle, long nombre, int options);
  public static native long tableVirtualMove(long contexte, long fichier, long cle, long position, int options);
  public static native boolean jniHChangeCle(long contexte, long fichier, long cle, int options);
  public static native boolean jniHAnnuleRecherche(long contexte, long fichier, long cle);
  public static native int jniHPositionCourante(long contexte, long fichier, long cle, int precision);
  public static native int jniHSauvePosition(long contexte, long fichier, long cle);
  public static native boolean jniHRetourPosition(long contexte, long fichier, int position, int options);
  public static native boolean jniHLiberePosition(long contexte, int position);

  // Records: reading, writing, deleting, counts and states.
  public static native boolean jniHLit(long contexte, long fichier, long numero, int options);
  public static native boolean jniHAjoute(long contexte, long fichier, int options);
  public static native boolean jniHModifie(long contexte, long fichier, long numero, int options);
  public static native boolean jniHModifie(long contexte, long fichier, int options);
  public static native boolean jniHEcrit(long contexte, long fichier, long numero, int options);
  public static native boolean jniHSupprime(long contexte, long fichier, long numero, int options);
  public static native boolean jniHSupprimeTout(long contexte, long fichier);
  public static native boolean jniHRaye(long contexte, long fichier, long numero, int options);
  public static native boolean jniHRaz(long contexte, long fichier, long rubrique);
  public static native boolean jniHRazTous(long contexte, long fichier);
  public static native long jniHNbEnr(long contexte, long fichier, int options);
  public static native long jniHNumEnr(long contexte, long fichier);
  public static native int jniHEtat(long contexte, long fichier, long numero);
  public static native long getNbEnrWhileFilling(long contexte, long fichier);
  public static native boolean isCanGiveNbEnrWhileFilling(long contexte, long fichier);
  public static native boolean isNbEnrNeedParse(long contexte, long fichier, long cle);
  public static native boolean jniGetHEnDehors(long contexte, long fichier);
  public static native boolean jniGetHTrouve(long contexte, long fichier);
  public static native int jniHVersion(long contexte, long fichier);
  public static native boolean jniGetNouvelEnregistrement(long contexte, long fichier);
  public static native String jniHDateEnreg(long contexte, long fichier, long numero);
  public static native String jniHInfoMemo(long contexte, long fichier, long rubrique);
  public static native boolean jniHAttacheMemo(long contexte, long fichier, long rubrique, String chemin, int type,
      String info);

  // Locks and the locking mode.
  public static native boolean jniHBloqueFichier(long contexte, long fichier, int mode);
  public static native boolean jniHDebloqueFichier(long contexte, long fichier);
  public static native boolean jniHBloqueNumEnr(long contexte, long fichier, long numero, int mode);
  public static native boolean jniHDebloqueNumEnr(long contexte, long fichier, long numero);
  public static native int jniHModeTous(long contexte, int mode);
  public static native int jniHMode(long contexte, String fichier, int mode, int methode);
  public static native int jniHMode(long contexte, long fichier, int mode, int methode);
  public static native boolean jniHEnregistre(long contexte, long fichier, int options);
  public static native boolean jniHLibere(long contexte, long fichier);

  // Filters and key values.
  public static native boolean jniHActiveFiltre(long contexte, long fichier);
  public static native boolean jniHDesactiveFiltre(long contexte, long fichier);
  public static native byte[] jniHConstruitValCle(long contexte, long fichier, long cle, String[] valeurs);
  public static native String jniHFiltreIdentique(long contexte, long fichier, long cle, String[] valeurs);
  public static native String jniHFiltreIdentiqueBin(long contexte, long fichier, long cle, byte[] valeur);
  public static native String jniHFiltreCommencePar(long contexte, long fichier, long cle, String[] valeurs);
  public static native String jniHFiltreCommenceParBin(long contexte, long fichier, long cle, byte[] valeur);
  public static native String jniHFiltreStringString(long contexte, long fichier, long cle, String min, String max,
      String condition);
  public static native String jniHFiltreBinBin(long contexte, long fichier, long cle, byte[] min, byte[] max,
      String condition);
  public static native String jniHFiltreStringBin(long contexte, long fichier, long cle, String min, byte[] max,
      String condition);
  public static native String jniHFiltreBinString(long contexte, long fichier, long cle, byte[] min, String max,
      String condition);

  // Files, analysis and maintenance.
  public static native boolean jniHOuvre(long contexte, long fichier, String motDePasse, int acces);
  public static native boolean jniHFerme(long contexte, long fichier);
  public static native boolean jniHCreation(long contexte, long fichier, String texte1, String texte2, String texte3,
      int options);
  public static native boolean jniHCreationSiInexistant(long contexte, long fichier, String texte1, String texte2,
      String texte3, int options);
  public static native boolean jniHAlias(long contexte, long fichier, String alias);
  public static native boolean jniHAliasTous(long contexte);
  public static native boolean jniHAnnuleAlias(long contexte, String alias);
  public static native boolean jniHAnnuleDeclaration(long contexte, long fichier);
  public static native byte[] jniHDeclareExterneClassic(long contexte, String texte1, String nom, String texte3);
  public static native byte[] jniHDeclareExterneCS(long contexte, String texte1, String nom, long connexion);
  public static native boolean jniHChangeNom(long contexte, String fichier, String nom);
  public static native boolean jniHChangeNom(long contexte, long fichier, String nom);
  public static native boolean jniHChangeRep(long contexte, String fichier, String repertoire);
  public static native boolean jniHChangeRep(long contexte, long fichier, String repertoire);
  public static native boolean jniHChangeRepSQL(long contexte, String fichier, String repertoire);
  public static native boolean jniHSubstRep(long contexte, String texte1, String texte2);
  public static native boolean jniHPasse(long contexte, String fichier, String motDePasse);
  public static native boolean jniHPasse(long contexte, long fichier, String motDePasse);
  public static native boolean jniHPasseSQL(long contexte, String fichier, String motDePasse);
  public static native boolean jniHPasseTous(long contexte, String motDePasse);
  public static native String jniGetNomPhysique(long contexte, long fichier);
  public static native boolean jniHModifieStructure(long contexte, long fichier, int options, String texte1,
      String texte2);
  public static native boolean jniHModifieStructureTous(long contexte, int options, String texte1, String texte2);
  public static native int jniHVerifieStruture(long contexte, String fichier, int mode);
  public static native int jniHVerifieStruture(long contexte, long fichier, int mode);
  public static native int jniHVerifieStrutureTous(long contexte, int mode);
  public static native boolean jniHForceEcriture(long contexte, long fichier);
  public static native boolean jniHForceEcritureTous(long contexte);
  public static native int jniHVerifieIndex(long contexte, long fichier, long cle, Object jauge);
  public static native int jniHReindexationEnCours(long contexte, long fichier, Object jauge);
  public static native boolean jniHReindexe(long contexte, long fichier, int mode, Object jauge, int options);
  public static native String jniHListeRubrique(long contexte, long fichier, String texte1, String texte2, int options);
  public static native boolean jniHCopieFichier(long contexte, long connexion1, String fichier1, long connexion2,
      String fichier2, int options, Object jauge, String motDePasse);
  public static native boolean jniHSupprimeFichier(long contexte, long connexion, String fichier, int options);
  public static native boolean jniHSupprimeRepertoire(long contexte, long connexion, String repertoire);
  public static native boolean jniHExecuteRequeteSQL(long contexte, long requete, long connexion, int mode, String sql);
  public static native boolean jniHExecuteRequete(long contexte, long requete, long connexion, int mode,
      String[] parametres);
  public static native String jniHDbg(long contexte, long connexion, int code, String texte);
  public static native long jniGetPropFichierLong(long contexte, long fichier, int propriete);
  public static native String jniGetPropFichierString(long contexte, long fichier, int propriete);
  public static native String jniGetLangue(long contexte, long fichier, long rubrique);
  public static native String jniGetLangueDecrit(long contexte, long fichier, long rubrique);

  // Connections and transactions (connection handle -1: none).
  public static native boolean jniHDecritConnexion(long contexte, String connexion, String utilisateur,
      String motDePasse, String source, String base, String provider, int acces, String infoEtendue, int options);
  public static native boolean jniHOuvreNouvelleConnexion(long contexte, long connexion, String utilisateur,
      String motDePasse, String source, String base, String provider, int acces, String infoEtendue, int options);
  public static native boolean jniHOuvreConnexion(long contexte, long connexion);
  public static native boolean jniHFermeConnexion(long contexte, long connexion);
  public static native boolean jniHChangeConnexion(long contexte, String fichier, long connexion);
  public static native boolean jniHChangeConnexion(long contexte, long fichier, long connexion);
  public static native boolean jniHChangeConnexionTous(long contexte, long connexion);
  public static native boolean jniHReconnecte(long contexte);
  public static native boolean jniHTransactionDebut(long contexte, String texte1, String texte2);
  public static native boolean jniHTransactionFin(long contexte);
  public static native boolean jniHTransactionAnnule(long contexte, String texte);
  public static native boolean jniHTransactionDebutSurConnexion(long contexte, long connexion, String texte1,
      String texte2);
  public static native boolean jniHTransactionFinSurConnexion(long contexte, long connexion);
  public static native boolean jniHTransactionAnnuleSurConnexion(long contexte, long connexion);
  public static native String jniHTransactionListe(long contexte, long connexion);
  public static native boolean jniHTransactionInterrompue(long contexte, String fichier);
  public static native boolean jniHTransactionLibere(long contexte, long fichier);
  public static native boolean jniHTransactionLibereEnreg(long contexte, long fichier, long enregistrement);
  public static native boolean jniHGereTransaction(long contexte, long fichier, boolean gere);
  public static native boolean jniHGereTransaction(long contexte, String fichier, boolean gere);
  public static native boolean jniHGereTransactionTous(long contexte, boolean gere);

  // SQL functions and engine variables.
  public static native String jniSQLBase(long contexte);
  public static native int jniSQLConnexion(long contexte);
  public static native int jniSQLEnCours(long contexte);
  public static native boolean jniSQLEnDehors(long contexte);
  public static native String jniSQLErreur(long contexte);
  public static native String jniSQLMesErreur(long contexte);
  public static native int jniSQLNbCol(long contexte);
  public static native int jniSQLNbLig(long contexte);
  public static native boolean jniSQLRecupEnCours(long contexte);
  public static native int jniSQLRequete(long contexte);
  public static native String[] jniSQLTitreCol(long contexte);
  public static native int jniSQLConnecte(long contexte, String source, String utilisateur, String motDePasse,
      String base, String typeBase, String provider, String inutilise);
  public static native int jniSQLDeconnecte(long contexte);
  public static native int jniSQLChangeConnexion(long contexte, int connexion);
  public static native int jniSQLExec(long contexte, String requete, String sql);
  public static native int jniSQLFerme(long contexte, String requete);
  public static native int jniSQLAvance(long contexte, String requete);
  public static native int jniSQLBloque(long contexte, String requete, String mode);
  public static native int jniSQLModifie(long contexte, String requete, int colonne, String valeur);
  public static native int jniSQLReqExiste(long contexte, String requete);
  public static native boolean jniSQLTransaction(long contexte, int mode);
  public static native boolean jniSQLTransactionSurConnexion(long contexte, int mode, String connexion);
  public static native void jniSQLPremier(long contexte, String requete, int lignes);
  public static native void jniSQLDernier(long contexte, String requete);
  public static native void jniSQLSuivant(long contexte, String requete);
  public static native void jniSQLPrecedent(long contexte, String requete);
  public static native void jniSQLPositionne(long contexte, String requete, int ligne);
  public static native void jniSQLInfoGene(long contexte, String requete);
  public static native String jniSQLCol(long contexte, String requete, int colonne);
  public static native String jniSQLLitCol(long contexte, String requete, int colonne);
  public static native String jniSQLLitMemoTexte(long contexte, String requete, int colonne);
  public static native byte[] jniSQLLitMemo(long contexte, String requete, int colonne);
  public static native String jniSQLColonne(long contexte, String requete, boolean forme);
  public static native String jniSQLColonneTable(long contexte, int connexion, String table, boolean forme);
  public static native String jniSQLListeTables(long contexte, boolean b1, boolean b2);
  public static native String jniSQLFormatColonne(long contexte);
  public static native talmor.vjjava.core.VJObjet jniGetVariableQB(long contexte, int variable);
  public static native boolean jniSetVariableQB(long contexte, int variable, talmor.vjjava.core.VJObjet valeur);
}
