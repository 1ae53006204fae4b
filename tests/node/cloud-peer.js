// A DynamoDB-compatible server (dynalite) behind a proxy that recomputes each request's AWS
// Signature Version 4 with aws4 and refuses a mismatch. Listens on 127.0.0.1 only, prints
// {"port": N} once ready, and exits when its standard input closes.
// Usage: node cloud-peer.js <region> <accessKeyId> <secretAccessKey>
const http = require('http');
const aws4 = require('aws4');
const dynalite = require('dynalite');

const [region, accessKeyId, secretAccessKey] = process.argv.slice(2);
const creds = {accessKeyId, secretAccessKey};

function expectedAuthorization(host, headers, body) {
  const opts = {
    host, path: '/', method: 'POST', service: 'dynamodb', region, body, doNotModifyHeaders: true,
    headers: {
      'Content-Type': headers['content-type'], 'Host': host,
      'X-Amz-Date': headers['x-amz-date'], 'X-Amz-Target': headers['x-amz-target'],
    },
  };
  const signer = new aws4.RequestSigner(opts, creds);
  signer.datetime = headers['x-amz-date'];
  signer.sign();
  return opts.headers.Authorization;
}

function forward(port, headers, body, res) {
  const req = http.request({host: '127.0.0.1', port, path: '/', method: 'POST', headers}, (up) => {
    const chunks = [];
    up.on('data', (c) => chunks.push(c));
    up.on('end', () => {
      res.writeHead(up.statusCode, {'content-type': up.headers['content-type'] || 'application/x-amz-json-1.0'});
      res.end(Buffer.concat(chunks));
    });
  });
  req.on('error', () => { res.writeHead(502); res.end(); });
  req.end(body);
}

const db = dynalite({createTableMs: 0, deleteTableMs: 0, updateTableMs: 0});
db.listen(0, '127.0.0.1', () => {
  const dbPort = db.address().port;
  const createBody = JSON.stringify({
    TableName: 'Marrowfell',
    AttributeDefinitions: [{AttributeName: 'userId', AttributeType: 'S'}],
    KeySchema: [{AttributeName: 'userId', KeyType: 'HASH'}],
    ProvisionedThroughput: {ReadCapacityUnits: 1, WriteCapacityUnits: 1},
  });
  const create = {host: '127.0.0.1', port: dbPort, path: '/', method: 'POST', service: 'dynamodb', region, body: createBody,
                  headers: {'Content-Type': 'application/x-amz-json-1.0', 'X-Amz-Target': 'DynamoDB_20120810.CreateTable'}};
  aws4.sign(create, creds);
  const req = http.request(create, (r) => {
    r.resume();
    r.on('end', () => {
      const proxy = http.createServer((preq, pres) => {
        const chunks = [];
        preq.on('data', (c) => chunks.push(c));
        preq.on('end', () => {
          const body = Buffer.concat(chunks).toString('utf8');
          const host = preq.headers['host'];
          if (preq.headers['authorization'] !== expectedAuthorization(host, preq.headers, body)) {
            pres.writeHead(403, {'content-type': 'application/x-amz-json-1.0'});
            pres.end(JSON.stringify({__type: 'InvalidSignatureException', message: 'signature mismatch'}));
            return;
          }
          forward(dbPort, preq.headers, body, pres);
        });
      });
      proxy.listen(0, '127.0.0.1', () => {
        process.stdout.write(JSON.stringify({port: proxy.address().port}) + '\n');
      });
    });
  });
  req.end(createBody);
});
process.stdin.resume();
process.stdin.on('end', () => process.exit(0));
