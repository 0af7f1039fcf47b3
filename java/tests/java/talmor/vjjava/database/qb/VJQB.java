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
}
