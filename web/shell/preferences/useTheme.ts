import { useEffect, useState } from "react";
import { THEME_EVENT, readTheme, type Theme } from "./theme";

/** The stored theme, kept current when this or another window changes it. */
export function useTheme(): Theme {
  const [theme, setShown] = useState(readTheme);
  useEffect(() => {
    const follow = () => setShown(readTheme());
    window.addEventListener(THEME_EVENT, follow);
    return () => window.removeEventListener(THEME_EVENT, follow);
  }, []);
  return theme;
}
