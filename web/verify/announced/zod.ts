// zod as the announcement reader uses it: checking without code compiled at run time. The web
// site's content policy allows no eval, and zod's probe for it (a Function call) would be
// reported as a violation on the verification page.
import { z } from "zod";

z.config({ jitless: true });

export { z };
