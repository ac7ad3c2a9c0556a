// The dump under Node finds the double-byte code pages' rows where its
// environment says, as a page's worker finds them where it put them.
Module.preRun = [
  () => {
    if (process.env.LAUNCH_CODE_PAGE_ROWS) ENV.LAUNCH_CODE_PAGE_ROWS = process.env.LAUNCH_CODE_PAGE_ROWS;
  },
];
