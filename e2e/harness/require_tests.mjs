// A node --test reporter beside the spec reporter: a run in which no test ran (none passed and none failed)
// fails. node --test passes such a run, e.g. when tests/*.test.mjs matches no file (Node.js 22 and later expand the
// glob themselves) or every test was skipped.
export default async function* requireTests(source) {
  let ran = 0;
  for await (const event of source) {
    if (event.type === 'test:fail' || (event.type === 'test:pass' && !event.data.skip && !event.data.todo)) ran += 1;
  }
  if (ran === 0) {
    process.exitCode = 1;
    yield 'No test ran: a run of no tests is a failure.\n';
  }
}
