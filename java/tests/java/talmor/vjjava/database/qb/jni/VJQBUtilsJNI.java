package talmor.vjjava.database.qb.jni;

/** The Java side's temporary directories, set by the tests. */
public final class VJQBUtilsJNI {
  private VJQBUtilsJNI() {}

  public static String temp = "/tmp/interne";
  public static String tempExterne = "/sdcard/tmp";

  public static boolean isExternalStoragePath(String chemin) {
    return chemin != null && chemin.startsWith("/sdcard");
  }

  public static String getTempDir() {
    return temp;
  }

  public static String getExternalTempDir() {
    return tempExterne;
  }
}
