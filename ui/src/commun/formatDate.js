// Dates written the French way by the browser's own formatter. Each formatter is made on its first use,
// not when its module runs: a formatter loads the language's calendar data into the page's process, and
// the dashboard's modules run as soon as a station is being connected, before any date is shown.

/** A formatter of `options` in fr-FR, made the first time it formats. */
export function formatDate(options) {
  let format = null
  return { format: (date) => (format ??= new Intl.DateTimeFormat('fr-FR', options)).format(date) }
}
