package talmor.vjjava.database.qb;

/** The engine's error assistance answered in Java: a test sets the answer. */
public final class VJQB_Manager {
  private VJQB_Manager() {}

  public static int reponse = 0;
  public static boolean leve = false;
  public static String dernierAppel = "";

  public static int onErreurQB(long contexte, int erreur, int genre, String message) {
    dernierAppel = contexte + "/" + erreur + "/" + genre + "/" + message;
    if (leve) throw new IllegalStateException("refus");
    return reponse;
  }
}
